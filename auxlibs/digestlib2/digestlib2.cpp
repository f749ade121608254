// MD5 (RFC 1321) behind a flat C interface. The caller owns an 88-byte context and
// only passes it through; inside it holds the four state words, the bit count and
// the 64-byte input block, as the reference implementation lays them out.
#include <cstdint>
#include <cstring>

#define DIGEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Md5Context {
    uint32_t state[4];
    uint32_t count[2]; // bits processed, low word first
    uint8_t buffer[64];
};
static_assert(sizeof(Md5Context) == 88);

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};
constexpr int kShift[64] = {
    7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
    14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
    4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21,
};

// Overwrites what held digested data; the compiler may not drop it.
void forget(void* data, size_t bytes)
{
    volatile uint8_t* p = static_cast<uint8_t*>(data);
    for (size_t i = 0; i < bytes; ++i)
        p[i] = 0;
}

uint32_t rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

void transform(uint32_t state[4], const uint8_t block[64])
{
    uint32_t w[16];
    for (int i = 0; i < 16; ++i)
        w[i] = uint32_t(block[4 * i]) | uint32_t(block[4 * i + 1]) << 8
               | uint32_t(block[4 * i + 2]) << 16 | uint32_t(block[4 * i + 3]) << 24;
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (b & d) | (c & ~d);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        const uint32_t next = b + rotl(a + f + kSine[i] + w[g], kShift[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    // The words are the input block itself (a key, say): none of it stays on the stack.
    forget(w, sizeof w);
}

void feed(Md5Context* ctx, const uint8_t* data, uint32_t length)
{
    uint32_t used = (ctx->count[0] >> 3) & 63;
    const uint32_t bitsLow = length << 3;
    ctx->count[0] += bitsLow;
    if (ctx->count[0] < bitsLow)
        ++ctx->count[1];
    ctx->count[1] += length >> 29;

    while (length > 0) {
        const uint32_t take = length < 64 - used ? length : 64 - used;
        std::memcpy(ctx->buffer + used, data, take);
        used += take;
        data += take;
        length -= take;
        if (used == 64) {
            transform(ctx->state, ctx->buffer);
            used = 0;
        }
    }
}

} // namespace

DIGEST_EXPORT int32_t MD5Init2(void* context) __asm__("_MD5Init2");
DIGEST_EXPORT int32_t MD5Update2(void* context, const uint8_t* data,
                                 int32_t length) __asm__("_MD5Update2");
DIGEST_EXPORT int32_t MD5Final2(uint8_t* digest, void* context) __asm__("_MD5Final2");

int32_t MD5Init2(void* context)
{
    if (!context)
        return -1;
    auto* ctx = static_cast<Md5Context*>(context);
    ctx->state[0] = 0x67452301;
    ctx->state[1] = 0xefcdab89;
    ctx->state[2] = 0x98badcfe;
    ctx->state[3] = 0x10325476;
    ctx->count[0] = ctx->count[1] = 0;
    std::memset(ctx->buffer, 0, sizeof ctx->buffer);
    return 0;
}

// A negative length or a missing buffer adds nothing.
int32_t MD5Update2(void* context, const uint8_t* data, int32_t length)
{
    if (!context || length < 0 || (!data && length > 0))
        return -1;
    feed(static_cast<Md5Context*>(context), data, uint32_t(length));
    return 0;
}

int32_t MD5Final2(uint8_t* digest, void* context)
{
    if (!digest || !context)
        return -1;
    auto* ctx = static_cast<Md5Context*>(context);
    uint8_t lengthBytes[8];
    for (int i = 0; i < 8; ++i)
        lengthBytes[i] = uint8_t(ctx->count[i / 4] >> (8 * (i % 4)));
    const uint32_t used = (ctx->count[0] >> 3) & 63;
    static const uint8_t padding[64] = {0x80};
    feed(ctx, padding, used < 56 ? 56 - used : 120 - used);
    feed(ctx, lengthBytes, 8);
    for (int i = 0; i < 16; ++i)
        digest[i] = uint8_t(ctx->state[i / 4] >> (8 * (i % 4)));
    // The context held the last input block; leave nothing of it behind.
    forget(context, sizeof(Md5Context));
    return 0;
}
