#pragma once
// Windows-1252, the single-byte character set of every text the program exchanges with
// the cipher library, the keyfile, the catalogue and text files.
//
// All 256 byte values round-trip: the five bytes Windows-1252 leaves undefined
// (0x81 0x8D 0x8F 0x90 0x9D) stand for the control characters U+0081, U+008D, ...
#include <QByteArray>
#include <QString>

// One byte per character. A character outside Windows-1252 becomes '?'; callers that
// must not alter a text check it with firstNonCp1252 first.
QByteArray toCp1252(const QString& text);
// The same into out, which has room for text.size() bytes; returns the bytes written.
qsizetype toCp1252(QStringView text, char* out);

// One character per byte; never fails.
QString fromCp1252(const QByteArray& bytes);

// Index (in QChar units) of the first character that has no Windows-1252 byte, or -1.
int firstNonCp1252(const QString& text);

// The character at index as a message names it: itself (a surrogate pair as one),
// or "U+0009" and the like when it has no visible form.
QString CharacterForMessage(const QString& text, qsizetype index);

// Upper-cases the letters whose upper-case form is also in Windows-1252
// (a-z, à-þ except ÷, š œ ž ÿ); every other character, µ and ß included, stays as it is.
QString upperCp1252(const QString& text);
QChar upperCp1252(QChar c);

// The byte for one character, or -1 when it has none.
int cp1252Byte(char32_t ch);
