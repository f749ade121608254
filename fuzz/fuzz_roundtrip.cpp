// Any plaintext under any key and seed must come back exactly: encrypt, armour,
// unarmour, decrypt, as a message travels from sender to receiver. The input is the
// 64 key bytes, 4 seed bytes (little-endian), then the plaintext.
#include "FuzzSupport.h"
#include "vmr.h"

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Room the armour needs: 4 characters per 3 bytes of data, padding and trailer, and a
// CR LF per line of at least 33 bytes.
int32_t ArmourRoom(int64_t n)
{
    const int64_t bytes = n + 2 + 3;
    return int32_t(bytes / 3 * 4 + 2 * (bytes / 33 + 2));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::check(vmr_alb() == 1, "_alb");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 68 || size - 68 > 110000)
        return -1;
    Bytes key(data, data + 64);
    int32_t seed;
    std::memcpy(&seed, data + 64, 4);
    const Bytes plain(data + 68, data + size);
    const int32_t n = int32_t(plain.size());

    // Sender: _oi, _eb into exactly the room the library promises is enough, then _cob.
    Bytes in = plain;
    Bytes ciphertext(static_cast<size_t>(fuzz::EncryptRoom(n)));
    vmr_oi(key.data(), 1, seed);
    const int32_t c = vmr_eb(in.data(), n, ciphertext.data(), int32_t(ciphertext.size()));
    fuzz::check(in == plain, "_eb changed its input");
    if (n == 0) {
        fuzz::check(c == 0, "_eb of nothing", c);
        return 0;
    }
    fuzz::check(c > 0, "_eb result", c);
    ciphertext.resize(size_t(c));

    Bytes armourIn(ciphertext);
    armourIn.resize(size_t(c) + 5);
    Bytes armoured(size_t(ArmourRoom(c)));
    const int32_t a = vmr_cob(armourIn.data(), c, armoured.data(), int32_t(armoured.size()));
    fuzz::check(a > 0, "_cob result", a);
    armoured.resize(size_t(a));

    // Receiver: _oi with seed 0 for the alphabet, _dcob, then _oi and _db as the program
    // does (seed = ciphertext length; seed 0 when the sender's was 0, so the generators
    // stand where the sender's stood).
    Bytes unarmoured(size_t(a) / 4 * 3 + 3);
    vmr_oi(key.data(), 0, 0);
    const int32_t u = vmr_dcob(armoured.data(), a, unarmoured.data(), int32_t(unarmoured.size()));
    fuzz::check(u == c, "_dcob length", u);
    unarmoured.resize(size_t(u));
    fuzz::check(unarmoured == ciphertext, "_dcob gave other bytes");

    Bytes out(size_t{fuzz::WorkBufferSize});
    vmr_oi(key.data(), 1, seed == 0 ? 0 : c);
    const int32_t d = vmr_db(unarmoured.data(), u, out.data(), int32_t(out.size()));
    fuzz::check(d == n, "_db result", d);
    out.resize(size_t(d));
    fuzz::check(out == plain, "decryption gave other bytes");
    return 0;
}
