#pragma once
// Finding the armoured block inside received mail text. Works on single-byte text.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>

// The shortest run of armour characters (CR and LF included) taken for a message; a
// shorter clipboard text cannot hold one.
inline constexpr int MinArmouredLength = 300;

// Which of the 256 single-byte codes are armour characters of the current alphabet.
using ArmourSet = std::array<bool, 256>;

// Removes every leading and trailing character with a code of 32 or less.
void TrimControlChars(QByteArray& s);

// Every LF that does not follow a CR becomes CR LF (a pair of codes 14, 15 too).
QByteArray UnixToCrLf(const QByteArray& s);
// Every CR that is not followed by an LF becomes CR LF (a pair of codes 14, 15 too).
QByteArray MacToCrLf(const QByteArray& s);
// Afterwards every line break is CR LF.
QByteArray NormaliseLineBreaks(const QByteArray& s);

// Trims text in place, then returns the first run of armour characters and single line
// breaks of at least MinArmouredLength characters that starts at the beginning of the text
// or of a line, trimmed; empty when there is none.
QByteArray FindArmouredBlock(QByteArray& text, const ArmourSet& armour);
// The same search on the text as if it were trimmed, leaving it as it is. Line breaks are
// read as CR LF where they stand, so the text is never copied: one pass, whatever its size.
QByteArray ScanForArmouredBlock(QByteArrayView text, const ArmourSet& armour);

// The clipboard's text as single-byte text for the search. Characters outside ASCII are
// never armour characters nor control characters, so each becomes one '?'; the armoured
// block, which is all the search takes from the text, is pure ASCII.
QByteArray ClipboardTextToBytes(const QString& text);
