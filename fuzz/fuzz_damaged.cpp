// Feeds arbitrary bytes to the two calls that read what a mail program or an
// attacker put on the clipboard: _dcob (armoured text) and _db (ciphertext).
// Half the inputs instead damage a real ciphertext, so the decryptor's deeper
// paths (unmasking, expansion, bad blocks) are reached too.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "vmr.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Key()
{
    Bytes k(64);
    for (size_t i = 0; i < k.size(); ++i)
        k[i] = uint8_t('a' + i * 7 % 26);
    return k;
}

void DecryptWithRoom(Bytes cipher, int32_t room)
{
    Bytes key = Key();
    Bytes out(static_cast<size_t>(room));
    vmr_oi(key.data(), 1, 1);
    vmr_db(cipher.data(), int32_t(cipher.size()), out.data(), room);
}

void RawInput(const uint8_t* data, size_t size)
{
    Bytes key = Key();
    vmr_oi(key.data(), 0, 0);
    for (size_t i = 0; i < size && i < 64; ++i)
        vmr_cci(data[i]);

    // Room exactly for 3 bytes per 4 characters: any overrun shows.
    Bytes text(data, data + size), out(size * 3 / 4);
    const int32_t n = vmr_dcob(text.data(), int32_t(text.size()), out.data(), int32_t(out.size()));
    if (n > 0)
        DecryptWithRoom(Bytes(out.begin(), out.begin() + n), 30000);

    DecryptWithRoom(Bytes(data, data + size), int32_t(size % 25000));
}

// data[0] odd: data[1..] becomes the plaintext, the rest of the input says
// which ciphertext bytes to change and how.
void DamagedCiphertext(const uint8_t* data, size_t size)
{
    if (size < 4)
        return;
    const size_t plainLength = size_t(data[1]) * 97 % size + 1;
    Bytes plain;
    while (plain.size() < size_t(data[2]) * 90 + plainLength) {
        plain.insert(plain.end(), data + 3, data + 3 + std::min(plainLength, size - 3));
    }
    Bytes key = Key(), cipher(plain.size() * 2 + 1000);
    vmr_oi(key.data(), 1, int32_t(plain.size()));
    const int32_t n = vmr_eb(plain.data(), int32_t(plain.size()), cipher.data(),
                             int32_t(cipher.size()));
    if (n <= 0)
        return;
    cipher.resize(size_t(n));
    for (size_t i = 3; i + 2 < size; i += 3) {
        const size_t at = (size_t(data[i]) << 8 | data[i + 1]) * 131 % cipher.size();
        cipher[at] ^= data[i + 2];
    }
    DecryptWithRoom(cipher, int32_t(plain.size() + 300));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = vmr_alb() == 1;
    if (!ready)
        return 0;
    if (size > 0 && (data[0] & 1)) {
        DamagedCiphertext(data, size);
    } else {
        RawInput(data, size);
    }
    return 0;
}
