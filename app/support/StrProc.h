#pragma once
#include <QChar>
#include <QString>

// The text without any occurrence of ch at or after startPosition (1-based); characters
// before startPosition stay.
QString RemoveCharFrom(const QString& text, QChar ch, int startPosition);

// Keeps a leading space and removes every other space.
QString RemoveSpacesAfterFirst(const QString& text);

// A caption as it reads: the "&" that marks its Alt letter removed, "&&" as one "&".
QString WithoutMnemonic(const QString& caption);
// The letter that Alt presses in a caption (upper-cased); a null QChar when it has none.
QChar MnemonicOf(const QString& caption);
// The text with every line break (CR LF, LF or CR) as CR LF, as messages and text files
// carry it.
QString WithCrLf(const QString& text);
// The length of WithCrLf(text), counted without building it.
qsizetype LengthWithCrLf(const QString& text);
// The text with every line break as LF, as a text box shows it.
QString WithoutCr(QString text);
