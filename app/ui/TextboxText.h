#pragma once
// The text of a text box as a message holds it: lines end in CR LF, as in every text
// velmora exchanges. The box itself shows plain line ends.
#include <QString>

class QPlainTextEdit;

// The most a text box takes from a file or the clipboard, in characters (and a file in
// bytes): ten times the largest message, more than any mail. The box costs hundreds of
// bytes per line and lays out long lines slowly, so a larger text would stall the window
// and exhaust its memory.
inline constexpr qsizetype LargestTextboxText = 1024 * 1024;

// The box's text with CR LF line ends.
QString TextboxText(const QPlainTextEdit* box);
// Puts a text with CR LF, LF or CR line ends into the box.
void SetTextboxText(QPlainTextEdit* box, QString text);
// Number of characters of TextboxText, without building it.
qsizetype TextboxLength(const QPlainTextEdit* box);
