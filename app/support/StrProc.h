#pragma once
#include <QChar>
#include <QString>

// The text without any occurrence of ch at or after startPosition (1-based); characters
// before startPosition stay.
QString RemoveCharFrom(const QString& text, QChar ch, int startPosition);

// Keeps a leading space and removes every other space.
QString RemoveSpacesAfterFirst(const QString& text);
