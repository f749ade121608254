#pragma once
// Tells whether two master keys are the same without keeping either: an HMAC-MD5 of the
// reduced key under a random key made once per process. Unlike the key's plain MD5, a
// tag read from memory is no help in testing guesses at the key once this process has
// ended, and every tag lives in locked memory, out of swap and core files.
#include "support/LockedBuffer.h"

#include <QStringView>

class KeyTag {
public:
    static constexpr size_t Size = 16;

    KeyTag() = default;
    KeyTag(const KeyTag& other) { *this = other; }
    KeyTag& operator=(const KeyTag& other);
    KeyTag(KeyTag&&) noexcept = default;
    KeyTag& operator=(KeyTag&&) noexcept = default;

    // The tag of a key as typed: spellings that reduce to the same key have the same tag.
    static KeyTag of(QStringView typedKey);

    bool isEmpty() const { return bytes_.data() == nullptr; }
    // Overwrites the tag.
    void clear() { bytes_.release(); }

    friend bool operator==(const KeyTag& a, const KeyTag& b);

private:
    LockedBuffer bytes_; // Size bytes while a tag is held
};
