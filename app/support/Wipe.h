#pragma once
// Overwrites key material before its memory is given back, then empties the value.
// A buffer still shared with another holder (or static data) is only let go: the
// other holder owns it and wipes it in turn.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <string.h>

// The one overwrite every wipe goes through; the compiler may not drop it.
inline void wipeMemory(void* data, size_t bytes)
{
    if (data != nullptr && bytes > 0)
        explicit_bzero(data, bytes);
}

inline void wipe(QByteArray& bytes)
{
    if (!bytes.isEmpty() && bytes.isDetached())
        wipeMemory(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}

inline void wipe(QString& text)
{
    if (!text.isEmpty() && text.isDetached())
        wipeMemory(text.data(), size_t(text.size()) * sizeof(QChar));
    text.clear();
}
