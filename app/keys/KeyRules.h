#pragma once
// The rules every typed key goes through: which texts are keys, how a key is
// normalised (reduced), stretched to the cipher's 64 characters, and summed into
// the four-digit checksum two correspondents compare. Every text derived from a key
// is a SecretText, so no copy of it outlives its use.
#include "keys/KeyDigest.h"
#include "support/SecretText.h"

#include <QString>
#include <QStringView>
#include <cstdint>

constexpr int16_t DefaultMinKeyLength = 16;
constexpr int16_t DefaultMaxKeyLength = 64;
constexpr int CipherKeyLength = 64;

// Every character above the blank, in order, upper-cased as Windows-1252 upper-cases.
SecretText ReducedKey(QStringView strKeyAsInput);

// True when the reduced key has at least minLength characters.
bool KeyIsAdmissible(QStringView strKey, int minLength = DefaultMinKeyLength);

// The reduced key doubled until it has 64 characters, cut to 64. A key that reduces
// to nothing cannot be stretched: the result is then empty and the caller refuses it.
SecretText ExtendedReducedKey(QStringView strKeyAsInput);

// Index of the first character a key list entry cannot hold unaltered (a character
// without a Windows-1252 byte, or a tab, line break or other control character), or -1.
qsizetype FirstUnusableKeyCharacter(QStringView text);

// The character at index as a message names it: "К (U+041A)", a surrogate pair as one
// character, a control character by its code point alone.
QString CharacterWithCodePoint(QStringView text, qsizetype index);

// 1001..9999 from the MD5 digest of the reduced key's Windows-1252 bytes. When digest
// is given it receives the 16 digest bytes.
int16_t KeyChecksum(QStringView strReducedKey, KeyDigest* digest = nullptr);
