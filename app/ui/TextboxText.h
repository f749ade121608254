#pragma once
// The text of a text box as a message holds it: lines end in CR LF, as in every text
// velmora exchanges. The box itself shows plain line ends.
#include <QString>

class QPlainTextEdit;

// The box's text with CR LF line ends.
QString TextboxText(const QPlainTextEdit* box);
// Puts a text with CR LF, LF or CR line ends into the box.
void SetTextboxText(QPlainTextEdit* box, QString text);
// Number of characters of TextboxText, without building it.
qsizetype TextboxLength(const QPlainTextEdit* box);
