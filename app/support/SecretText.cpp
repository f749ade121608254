#include "support/SecretText.h"

#include "support/Wipe.h"

#include <algorithm>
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

void SecretText::assign(QStringView text)
{
    clear();
    insert(0, text);
}

void SecretText::insert(qsizetype pos, QStringView text)
{
    if (text.isEmpty())
        return;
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
