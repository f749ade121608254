#pragma once
// Overwrites key material before its memory is given back, then empties the value.
// A buffer still shared with another holder (or static data) is only let go: the
// other holder owns it and wipes it in turn.
#include <QByteArray>
#include <QString>
#include <string.h>

inline void wipe(QByteArray& bytes)
{
    if (!bytes.isEmpty() && bytes.isDetached())
        explicit_bzero(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}

inline void wipe(QString& text)
{
    if (!text.isEmpty() && text.isDetached())
        explicit_bzero(text.data(), size_t(text.size()) * sizeof(QChar));
    text.clear();
}
