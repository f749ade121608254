#include "keys/KeyTag.h"

#include "keys/KeyRules.h"
#include "outside/DigestLib.h"
#include "support/Cp1252.h"
#include "support/Wipe.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <sys/random.h>

namespace {

constexpr size_t BlockSize = 64; // MD5's block, and the length of the HMAC key

// The per-process HMAC key, made on first use from the system's random source.
const unsigned char* ProcessKey()
{
    static const LockedBuffer key = [] {
        LockedBuffer k(BlockSize);
        auto* p = static_cast<unsigned char*>(k.data());
        size_t got = 0;
        while (got < BlockSize) {
            const ssize_t n = getrandom(p + got, BlockSize - got, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                throw std::runtime_error("no random numbers for the key tag");
            got += size_t(n);
        }
        return k;
    }();
    return static_cast<const unsigned char*>(key.data());
}

// MD5 of the key block (the process key xor pad) followed by data.
void PaddedDigest(unsigned char pad, const unsigned char* data, size_t size, unsigned char* out)
{
    std::array<uint8_t, DigestLib::ContextSize> context{};
    std::array<uint8_t, BlockSize> block{};
    const unsigned char* key = ProcessKey();
    for (size_t i = 0; i < BlockSize; ++i)
        block[i] = uint8_t(key[i] ^ pad);
    DigestLib::init(context.data());
    DigestLib::update(context.data(), block.data(), int32_t(block.size()));
    DigestLib::update(context.data(), data, int32_t(size));
    DigestLib::final(out, context.data());
    wipeMemory(block.data(), block.size());
    wipeMemory(context.data(), context.size());
}

} // namespace

KeyTag& KeyTag::operator=(const KeyTag& other)
{
    if (this == &other)
        return *this;
    if (other.isEmpty()) {
        clear();
        return *this;
    }
    if (isEmpty())
        bytes_ = LockedBuffer(Size);
    std::memcpy(bytes_.data(), other.bytes_.data(), Size);
    return *this;
}

KeyTag KeyTag::of(QStringView typedKey)
{
    const SecretText reduced = ReducedKey(typedKey);
    LockedBuffer message(size_t(reduced.size()) + Size);
    auto* bytes = static_cast<unsigned char*>(message.data());
    const qsizetype length = toCp1252(reduced.view(), reinterpret_cast<char*>(bytes));
    // HMAC: the inner digest lands behind the key's bytes, in the same locked buffer.
    unsigned char* inner = bytes + length;
    PaddedDigest(0x36, bytes, size_t(length), inner);
    KeyTag tag;
    tag.bytes_ = LockedBuffer(Size);
    PaddedDigest(0x5c, inner, Size, static_cast<unsigned char*>(tag.bytes_.data()));
    return tag; // message is overwritten as it goes
}

bool operator==(const KeyTag& a, const KeyTag& b)
{
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() == b.isEmpty();
    return std::memcmp(a.bytes_.data(), b.bytes_.data(), KeyTag::Size) == 0;
}
