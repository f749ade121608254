#pragma once
// The 16 MD5 bytes of a reduced key. Anyone who reads them can test guesses at the
// key offline, so every copy overwrites itself when it is replaced, cleared or goes.
#include "support/Wipe.h"

#include <cstddef>
#include <cstring>

class KeyDigest {
public:
    static constexpr size_t Size = 16;

    KeyDigest() = default;
    KeyDigest(const KeyDigest& other) { *this = other; }
    KeyDigest& operator=(const KeyDigest& other)
    {
        if (this != &other) {
            std::memcpy(bytes_, other.bytes_, Size);
            set_ = other.set_;
        }
        return *this;
    }
    ~KeyDigest() { clear(); }

    // Takes the Size bytes at digest.
    void assign(const char* digest)
    {
        std::memcpy(bytes_, digest, Size);
        set_ = true;
    }
    void clear()
    {
        wipeMemory(bytes_, Size);
        set_ = false;
    }
    bool isEmpty() const { return !set_; }
    unsigned char operator[](size_t i) const { return bytes_[i]; }

    friend bool operator==(const KeyDigest& a, const KeyDigest& b)
    {
        return a.set_ == b.set_ && std::memcmp(a.bytes_, b.bytes_, Size) == 0;
    }

private:
    unsigned char bytes_[Size] = {};
    bool set_ = false;
};
