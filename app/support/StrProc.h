#pragma once
#include <QChar>
#include <QString>

// The text without any occurrence of ch at or after startPosition (1-based); characters
// before startPosition stay.
QString RemoveCharFrom(const QString& text, QChar ch, int startPosition);

// Keeps a leading space and removes every other space.
QString RemoveSpacesAfterFirst(const QString& text);

// The text with every line break (CR LF, LF or CR) as CR LF, as messages and text files
// carry it.
QString WithCrLf(const QString& text);
// The text with every line break as LF, as a text box shows it.
QString WithoutCr(const QString& text);
