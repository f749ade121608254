#pragma once
// The self-test's generators of keys, texts, files and decoration. Every random choice
// comes from the UniformSource passed in, so a test can replay a round exactly.
#include "codec/UniformSource.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// Letters, accented vowels and blanks in fixed proportions (285 characters).
QString TestCharacterPool();
inline constexpr char TestConsonants[] = "bcdfghjklmnpqrstvwxyz";
inline constexpr char TestVowels[] = "aeiou";
// Eleven three-letter extensions for the names of generated files.
inline constexpr char TestExtensions[] = "zipdoctxtpdfmdbgifjpgpngbmpxlscpp";
// Size of the random pool the fast generators grow from.
inline constexpr int FastPoolSize = 4096;

// Rounds to the nearest integer, halves to the even neighbour (0.5 -> 0, 1.5 -> 2).
std::int64_t RoundHalfEven(double x);
// A draw taken as a single-precision value, still below 1.
float SingleDraw(UniformSource& u);

// The seed TestSentence passes to the sentence generator for a draw: 1..32000.
std::int32_t TestSentenceSeed(float u);
// Three lines of generated sentences, each ending in CR LF.
QString TestSentence(UniformSource& u);

// A text of about minLen..maxLen characters from TestCharacterPool, without leading or
// trailing blanks and with an upper-case first character; empty when maxLen is 0.
// fast: grown from a pool of FastPoolSize characters by copies of pieces of itself.
QString RandomText(int minLen, int maxLen, bool fast, UniformSource& u);
// About minLen..maxLen bytes with codes lo..hi; fast as for RandomText.
QByteArray RandomBytes(int minLen, int maxLen, int lo, int hi, bool fast, UniformSource& u);
// A pronounceable name of 3, 5 or 7 letters, with "." and an extension from extensions
// appended when extensions is not empty.
QString RandomFileName(const QString& extensions, UniformSource& u);
// One of the three-letter extensions that the list holds one after another.
QString RandomExtension(const QString& list, UniformSource& u);
