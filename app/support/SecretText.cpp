#include "support/SecretText.h"

#include "support/Wipe.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

void SecretText::reserve(qsizetype n)
{
    if (n <= capacity())
        return;
    LockedBuffer larger(size_t(n) * sizeof(char16_t));
    if (size_ > 0)
        std::memcpy(larger.data(), buffer_.data(), size_t(size_) * sizeof(char16_t));
    buffer_ = std::move(larger); // the old buffer is wiped as it goes
}

bool SecretText::holds(QStringView text) const
{
    // Compared as addresses: a view of any other memory never points into ours.
    const auto begin = reinterpret_cast<std::uintptr_t>(chars());
    const auto end = begin + size_t(capacity()) * sizeof(char16_t);
    const auto at = reinterpret_cast<std::uintptr_t>(text.utf16());
    return !text.isEmpty() && begin != 0 && at >= begin && at < end;
}

void SecretText::assign(QStringView text)
{
    if (holds(text)) {
        // A part of the value itself: clearing first would overwrite what is to be kept.
        char16_t* c = chars();
        const qsizetype n = text.size();
        std::memmove(c, text.utf16(), size_t(n) * sizeof(char16_t));
        if (size_ > n)
            wipeMemory(c + n, size_t(size_ - n) * sizeof(char16_t));
        size_ = n;
        return;
    }
    clear();
    insert(0, text);
}

void SecretText::insert(qsizetype pos, QStringView text)
{
    if (text.isEmpty())
        return;
    if (holds(text)) {
        // Growing or moving the value would pull the view's characters from under it: they
        // go through a locked copy of their own, overwritten when it goes.
        LockedBuffer copy(size_t(text.size()) * sizeof(char16_t));
        std::memcpy(copy.data(), text.utf16(), size_t(text.size()) * sizeof(char16_t));
        insert(pos, QStringView(static_cast<const char16_t*>(copy.data()), text.size()));
        return;
    }
    pos = std::clamp<qsizetype>(pos, 0, size_);
    reserve(size_ + text.size());
    char16_t* c = chars();
    std::memmove(c + pos + text.size(), c + pos, size_t(size_ - pos) * sizeof(char16_t));
    std::memcpy(c + pos, text.utf16(), size_t(text.size()) * sizeof(char16_t));
    size_ += text.size();
}

void SecretText::remove(qsizetype pos, qsizetype n)
{
    if (pos < 0 || pos >= size_ || n <= 0)
        return;
    n = std::min(n, size_ - pos);
    char16_t* c = chars();
    std::memmove(c + pos, c + pos + n, size_t(size_ - pos - n) * sizeof(char16_t));
    size_ -= n;
    wipeMemory(c + size_, size_t(n) * sizeof(char16_t)); // the tail the value left
}
