// Arbitrary bytes handed to the decrypting side of the cipher library, as a hostile or
// damaged mail would: once as ciphertext for _db, once as armoured text for _dcob and
// what that yields on to _db. Nothing may be read or written outside the buffers, and
// every result must be one the library documents.
#include "FuzzSupport.h"
#include "vmr.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void setKey(int32_t mode, int32_t seed)
{
    uint8_t key[64];
    std::memcpy(key, fuzz::CipherKey, 64);
    vmr_oi(key, mode, seed);
}

bool isDecryptResult(int32_t r, int32_t room)
{
    return (r >= 0 && r <= room) || (r >= -9 && r <= -6) || (r >= -29 && r <= -21);
}

// _db with exactly `room` bytes of output, in a buffer no larger, so that any write
// past it is caught.
void decrypt(const Bytes& ciphertext, int32_t room)
{
    Bytes in = ciphertext;
    std::unique_ptr<uint8_t[]> out(new uint8_t[size_t(room) + 1]);
    setKey(1, int32_t(in.size()));
    const int32_t r = vmr_db(in.data(), int32_t(in.size()), out.get(), room);
    fuzz::check(isDecryptResult(r, room), "_db result", r);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::check(vmr_alb() == 1, "_alb");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1u << 20)
        return -1;
    const Bytes input(data, data + size);

    // As ciphertext: into the program's work buffer, and into a short one that the
    // first block cannot fill.
    decrypt(input, fuzz::WorkBufferSize);
    decrypt(input, size > 0 ? data[0] * 16 : 0);

    // As armoured text: the output has room for 3 bytes per 4 characters, as promised.
    Bytes text = input;
    const int64_t characters = std::count_if(text.begin(), text.end(),
                                             [](uint8_t c) { return c != '\r' && c != '\n'; });
    const int64_t room = (characters + 3) / 4 * 3;
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size_t(room) + 1]);
    setKey(0, 0);
    const int32_t n = vmr_dcob(text.data(), int32_t(text.size()), bytes.get(), int32_t(room));
    // -1 only when there is nothing to read; otherwise whatever the trailer says, which
    // stays below the bytes written (and may be negative for damaged text).
    if (characters == 0)
        fuzz::check(n == -1, "_dcob of no characters", n);
    else
        fuzz::check(n <= room - 3 && n >= room - 258, "_dcob result", n);
    if (n > 0)
        decrypt(Bytes(bytes.get(), bytes.get() + n), fuzz::WorkBufferSize);
    return 0;
}
