/*
 * Implements a block cipher whose state lives at file level: an MD5 digest, two small byte
 * generators A and B, the linear congruential LibRand, an LZW codec and a byte shuffle. KeySetUp
 * must run first. It seeds A, B and LibRand from the key. EncryptBytes and DecryptBytes then draw
 * from these generators in one fixed order, so decryption repeats every draw that encryption made,
 * at the same point, even where it throws the value away. Each block is rotated, LZW-compressed
 * when that shortens it, and masked additively. It is then XORed with a keystream and shuffled in
 * sub-blocks of K bytes, behind a filler header that hides its length and compression flag.
 */
#include "PlainCipher.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace plain {

namespace {

// ---- MD5, the textbook loop ----------------------------------------------

const uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
const int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                        5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                        4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                        6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// Runs the 64 MD5 steps over one 64-byte block and adds the result into the four state words h.
// The block's bytes are read as sixteen little-endian words.
void Md5Block(uint32_t h[4], const uint8_t* p)
{
    uint32_t m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = uint32_t(p[4 * i]) | uint32_t(p[4 * i + 1]) << 8 | uint32_t(p[4 * i + 2]) << 16
               | uint32_t(p[4 * i + 3]) << 24;
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // Each step shifts the four words by one place; the new b is the old b plus the
        // left-rotated sum.
        const uint32_t sum = a + f + kSine[i] + m[g];
        a = d;
        d = c;
        c = b;
        b = b + ((sum << kShift[i]) | (sum >> (32 - kShift[i])));
    }
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
}

// ---- generators -------------------------------------------------------------

struct GenA {
    // pos starts at 3, so the first Draw computes a fresh state before handing out any byte.
    uint32_t s = 0;
    int pos = 3;
    uint8_t Draw()
    {
        if (pos == 3) {
            s = 16807u * (s % 127773u) - 2836u * (s / 127773u);
            // A zero state would map back to zero on every step, so it is replaced.
            if (s == 0)
                s = 0x7FFFFFFF;
            pos = 0;
        }
        // Hands out bytes 0, 1 and 2 of s, low byte first; the top byte is never used.
        return uint8_t(s >> (8 * pos++));
    }
};

struct GenB {
    uint32_t s = 0;
    int pos = 4;
    uint8_t Draw()
    {
        if (pos == 4) {
            // A linear congruential step modulo 2^32.
            s = s * 2956221u + 4796144u;
            pos = 1;
        }
        // pos restarts at 1, so B hands out bytes 1, 2 and 3 of each state and never the low byte.
        return uint8_t(s >> (8 * pos++));
    }
};

// key keeps the 64 key bytes for the keystream. A, B and libRand are set by KeySetUp, and every
// draw below advances them.
uint8_t key[64];
GenA A;
GenB B;
uint32_t libRand = 1;

int32_t LibRand()
{
    libRand = libRand * 214013u + 2531011u;
    // Returns bits 16 to 30 of the new state, a value from 0 to 32767.
    return int32_t((libRand >> 16) & 0x7FFF);
}

// ---- keystream ----------------------------------------------------------------

uint8_t ks[400];
// K is the length of the current sub-block keystream, from 200 to 400 bytes; ks and previous are
// sized for the largest.
int K = 0;
// Holds the last sub-block's bytes as they were before the XOR; RekeySubBlock mixes them into the
// next keystream.
uint8_t previous[400];

// Builds the keystream for a block's first sub-block. K is drawn from A. Each byte mixes the block
// index (which wraps at 256), key byte i mod 64, and the product of an A byte and a B byte.
void StartBlockKeystream(uint8_t blockIndex)
{
    K = A.Draw() % 201 + 200;
    for (int i = 0; i < K; ++i) {
        ks[i] = uint8_t((blockIndex + 1) * (i + 1) + key[i % 64]);
        uint8_t p, q;
        // The parity of an A byte picks which generator supplies p and which supplies q, so the
        // draws here must come in exactly the same order in encryption and decryption.
        if (A.Draw() % 2 == 1) {
            p = uint8_t(A.Draw() + blockIndex);
            q = B.Draw();
        } else {
            p = uint8_t(B.Draw() + blockIndex);
            q = A.Draw();
        }
        ks[i] ^= uint8_t(p * q);
    }
}

// Builds the next sub-block's keystream. It interleaves the previous bytes and the current ks,
// each shifted by the sub-block counter u, and hashes five windows of that mix into an 80-byte
// pool. It then fills a new K bytes from pool places chosen by B.
void RekeySubBlock(uint8_t u)
{
    uint8_t mix[800];
    for (int i = 0; i < K; ++i) {
        mix[2 * i] = uint8_t(previous[i] - u);
        mix[2 * i + 1] = uint8_t(ks[i] + u * u);
    }
    int x[5];
    // Draws five distinct offsets from 0 to 63, drawing again whenever an offset repeats.
    for (int n = 0; n < 5; ++n) {
        for (;;) {
            x[n] = A.Draw() % 64;
            if (std::find(x, x + n, x[n]) == x + n)
                break;
        }
    }
    const int sum = x[0] + x[1] + x[2] + x[3] + x[4];
    uint8_t pool[80];
    for (int n = 0; n < 5; ++n)
        Md5Digest(mix + x[n], size_t(sum - x[(n + 1) % 5]), pool + 16 * n);
    // A new K is drawn here, so the next sub-block may differ in length from this one.
    K = A.Draw() % 201 + 200;
    for (int i = 0; i < K; ++i)
        ks[i] = pool[B.Draw() % 80];
}

int SwapPartner(int idx)
{
    // Makes a 16-bit value, with A as the high byte and B as the low byte, and reduces it to a
    // partner from 0 to idx.
    const int high = A.Draw();
    const int low = B.Draw();
    return (high * 256 + low) % (idx + 1);
}

// Undoes ShuffleBytes. It draws the partners in the shuffle's own order, idx from n-1 down to 1,
// and then applies the swaps in reverse order. n may not exceed 400, and K keeps it within that.
void UnshuffleBytes(uint8_t* p, int n)
{
    int j[400];
    for (int idx = n - 1; idx >= 1; --idx)
        j[idx] = SwapPartner(idx);
    for (int idx = 1; idx <= n - 1; ++idx)
        std::swap(p[idx], p[j[idx]]);
}

// ---- LZW ----------------------------------------------------------------------

struct BitWriter {
    uint8_t* out;
    int count = 0;
    uint32_t buffer = 0;
    // Codes are packed from the top of buffer downwards. pending counts bits not yet written and
    // is below 8 between calls, so for widths 10 to 12 a code plus the pending bits fit in 32
    // bits.
    int pending = 0;
    void Put(uint32_t code, int width)
    {
        // With pending 3 and width 10, the code lands in bits 28 down to 19, just below the 3 bits
        // already waiting.
        buffer |= code << (32 - width - pending);
        pending += width;
        while (pending >= 8) {
            out[count++] = uint8_t(buffer >> 24);
            buffer <<= 8;
            pending -= 8;
        }
    }
};

} // namespace

// Reads width-bit codes most significant bit first, reads bytes past inLength as zero, and stops
// at the all-ones end code. Returns the byte count, or -1 when limit would be passed. Returns -2
// after 4094 prefix links, which stops loops in the table. The first code's byte is written before
// any check, so limit must be at least 1.
Expansion LzwExpand(const uint8_t* in, int inLength, int width, uint8_t* out, int limit)
{
    static int32_t prefixes[4096];
    static uint8_t appended[4096];
    // The tables are cleared on every call, so a run never follows links left by an earlier run.
    std::memset(prefixes, 0, sizeof prefixes);
    std::memset(appended, 0, sizeof appended);
    const uint32_t endCode = (1u << width) - 1;
    int position = 0;
    uint32_t buffer = 0;
    int count = 0;
    auto get = [&] {
        // Keeps at least 25 bits in buffer, so a whole code is always ready to take from the top.
        while (count <= 24) {
            buffer |= uint32_t(position < inLength ? in[position] : 0) << (24 - count);
            ++position;
            count += 8;
        }
        const uint32_t code = buffer >> (32 - width);
        buffer <<= width;
        count -= width;
        return code;
    };
    int produced = 0;
    uint32_t old = get();
    // character is the first byte of the last string output; the next dictionary entry appends it
    // to old.
    uint8_t character = uint8_t(old);
    out[produced++] = character;
    uint32_t nextCode = 256;
    for (;;) {
        const uint32_t code = get();
        if (code == endCode)
            break;
        uint8_t stack[4100];
        int depth = 0;
        uint32_t walk = code;
        // A code not yet in the table can only be old's string followed by old's first byte, so
        // that byte goes on the stack first. For A, B, 256, 258, entry 256 becomes AB and entry
        // 257 becomes BA. Code 258 then arrives before it exists and expands as AB plus A, giving
        // ABABABA in all.
        if (code >= nextCode) {
            stack[depth++] = character;
            walk = old;
        }
        int links = 0;
        // Walks prefix links back to a single byte, pushing each appended byte so that popping
        // returns the string in order.
        while (walk > 255) {
            if (++links > 4094)
                return {-2, produced};
            stack[depth++] = appended[walk];
            walk = uint32_t(prefixes[walk]);
        }
        stack[depth++] = uint8_t(walk);
        character = uint8_t(walk);
        while (depth > 0) {
            if (produced >= limit)
                return {-1, produced};
            out[produced++] = stack[--depth];
        }
        // The dictionary freezes once code endCode-1 is assigned, which is also where LzwCompress
        // stops adding codes. Later codes still expand but add no entries.
        if (nextCode <= endCode - 1) {
            prefixes[nextCode] = int32_t(old);
            appended[nextCode] = character;
            ++nextCode;
        }
        old = code;
    }
    return {produced, produced};
}

namespace {

// ---- blocks -----------------------------------------------------------------

uint8_t payload[20480], aux[20480], mask[20480];

void RotateLeft(uint8_t* p, int n, int by) { std::rotate(p, p + by, p + n); }
void RotateRight(uint8_t* p, int n, int by) { std::rotate(p, p + (n - by), p + n); }

// Put copies as much as fits in room and advances count by that amount. It returns whether all n
// bytes fit; once the sink is full, count stays at room.
struct Output {
    uint8_t* out;
    int32_t room;
    int32_t count = 0;
    bool Put(const uint8_t* data, int32_t n)
    {
        const int32_t fits = std::max(0, std::min(n, room - count));
        if (fits > 0)
            std::memcpy(out + count, data, size_t(fits));
        count += fits;
        return fits == n;
    }
};

} // namespace

// Hashes the whole 64-byte blocks in place, then pads the remainder in tail with 0x80, zeros, and
// the bit length as eight little-endian bytes. A remainder of up to 55 bytes needs one padded
// block; from 56 bytes on, the length no longer fits and two blocks are used.
void Md5Digest(const uint8_t* data, size_t length, uint8_t digest[16])
{
    uint32_t h[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
    size_t i = 0;
    for (; i + 64 <= length; i += 64)
        Md5Block(h, data + i);
    uint8_t tail[128] = {};
    const size_t rest = length - i;
    if (rest > 0)
        std::memcpy(tail, data + i, rest);
    tail[rest] = 0x80;
    const size_t total = rest + 1 + 8 <= 64 ? 64 : 128;
    for (int b = 0; b < 8; ++b)
        tail[total - 8 + size_t(b)] = uint8_t(uint64_t(length) * 8 >> (8 * b));
    for (size_t at = 0; at < total; at += 64)
        Md5Block(h, tail + at);
    for (int w = 0; w < 4; ++w)
        for (int b = 0; b < 4; ++b)
            digest[4 * w + b] = uint8_t(h[w] >> (8 * b));
}

// Compresses n bytes, with n of at least 1, into width-bit codes, followed by the end code and a
// zero code that pushes out the last partial byte. Returns the output length. Returns -1 when the
// output reaches n bytes inside the loop, or when fewer than three bytes of room remain at the
// end.
int LzwCompress(const uint8_t* s, int n, int width, uint8_t* out)
{
    // An open-addressing table of 5003 slots. codes[i] is -1 when the slot is empty; otherwise it
    // is the code for the string prefixes[i] followed by appended[i].
    static int32_t codes[5003], prefixes[5003];
    static uint8_t appended[5003];
    const int32_t endCode = (1 << width) - 1;
    std::fill(codes, codes + 5003, -1);
    BitWriter writer{out};
    int32_t nextCode = 256;
    int32_t current = s[0];
    for (int k = 1; k < n; ++k) {
        const int ch = s[k];
        // A hit extends the current string; a miss probes downwards by step, wrapping around. With
        // width 12, current 65 and ch 66, the first probe is 1056 ^ 65 = 1121 and the step is
        // 3882.
        int index = (ch << (width - 8)) ^ current;
        const int step = index == 0 ? 1 : 5003 - index;
        while (codes[index] != -1 && !(prefixes[index] == current && appended[index] == ch)) {
            index -= step;
            if (index < 0)
                index += 5003;
        }
        if (codes[index] != -1) {
            current = codes[index];
            continue;
        }
        // No entry is added once code endCode-1 has been given out, so endCode never names a
        // string.
        if (nextCode <= endCode - 1) {
            codes[index] = nextCode++;
            prefixes[index] = current;
            appended[index] = uint8_t(ch);
        }
        if (writer.count == n)
            return -1;
        writer.Put(uint32_t(current), width);
        current = ch;
    }
    // Leaves room for the last string, the end code and the flushing zero.
    if (writer.count + 3 > n)
        return -1;
    writer.Put(uint32_t(current), width);
    writer.Put(uint32_t(endCode), width);
    writer.Put(0, width);
    return writer.count;
}

// Seeds B from MD5 digest words 2 and 0 of the key, and A from words 3 and 1, then discards 16 to
// 78 draws from each. A nonzero seed also seeds LibRand from the product of two odd draws plus 3
// times seed plus 12420, then discards 0 to 126 of its values. A zero seed leaves LibRand
// unchanged.
void KeySetUp(const uint8_t* k, int32_t seed)
{
    std::memcpy(key, k, 64);
    uint8_t d[16];
    Md5Digest(key, 64, d);
    auto word = [&](int i) {
        return uint32_t(d[4 * i]) | uint32_t(d[4 * i + 1]) << 8 | uint32_t(d[4 * i + 2]) << 16
               | uint32_t(d[4 * i + 3]) << 24;
    };
    B.s = word(2) + word(0);
    B.pos = 4;
    uint32_t t = word(3) + word(1);
    // A zero state is replaced by the product of three key bytes. A state above 0x7FFFFFFE is
    // divided by a number from 3 to 6 chosen by the first key byte.
    if (t == 0) {
        t = uint32_t(key[0]) * key[1] * key[2];
    } else if (t > 0x7FFFFFFEu) {
        t = t / (key[0] % 4 + 3u);
    }
    A.s = t;
    A.pos = 3;
    const int first = A.Draw() % 32;
    const int n = first + B.Draw() % 32 + 16;
    for (int i = 0; i < n; ++i) {
        B.Draw();
        A.Draw();
    }
    if (seed != 0) {
        const uint32_t x = A.Draw() | 1u;
        const uint32_t y = B.Draw() | 1u;
        libRand = x * y + 3u * uint32_t(seed) + 12420u;
        const int mA = A.Draw() % 64;
        const int m = mA + B.Draw() % 64;
        for (int i = 0; i < m; ++i)
            LibRand();
    }
}

// A Fisher–Yates shuffle from the top index down: position idx swaps with a drawn partner from 0
// to idx.
void ShuffleBytes(uint8_t* p, int n)
{
    for (int idx = n - 1; idx >= 1; --idx)
        std::swap(p[idx], p[SwapPartner(idx)]);
}

// For each block, writes a filler of 256 to 383 LibRand bytes that hides the length and the flag,
// then the payload. After block 0 only, it also writes the MD5 of the whole input. Returns the
// bytes written, 0 for empty input, or -1, -2 or -3 when the filler, the payload or the digest
// does not fit.
int32_t EncryptBytes(const uint8_t* in, int32_t inLen, uint8_t* out, int32_t outLen)
{
    Output output{out, std::max(outLen, 0)};
    if (inLen <= 0)
        return 0;
    uint8_t digest[16];
    Md5Digest(in, size_t(inLen), digest);
    int32_t blockIndex = -1;
    for (int32_t position = 0; position < inLen;) {
        ++blockIndex;
        StartBlockKeystream(uint8_t(blockIndex));
        // The block size is 8192 minus eight B bytes plus eight A bytes, from 6152 to 10232, cut
        // to what remains of the input.
        int c = 8192;
        for (int i = 0; i < 8; ++i)
            c -= B.Draw();
        for (int i = 0; i < 8; ++i)
            c += A.Draw();
        c = std::min(c, inLen - position);
        std::memcpy(payload, in + position, size_t(c));
        position += c;
        const int rHigh = B.Draw();
        const int R = (rHigh * 256 + A.Draw()) % c;
        // R rotates by 0 to c-1, and W picks a code width of 10 to 12. The seven header bytes then
        // alternate between A and B, and DecryptBytes draws them in the same order.
        const int W = B.Draw() % 3 + 10;
        const uint8_t g = A.Draw(), h = B.Draw(), l = A.Draw(), m = B.Draw(), o = A.Draw(),
                      r = B.Draw(), t = A.Draw();

        RotateLeft(payload, c, R);
        int L = c, flag = 0;
        const int q = LzwCompress(payload, c, W, aux);
        // Compression is kept only when LzwCompress succeeds; the compressed bytes are then
        // rotated again by a third of their length.
        if (q >= 0) {
            std::memcpy(payload, aux, size_t(q));
            RotateLeft(payload, q, q / 3);
            L = q;
            flag = 1;
        }
        for (int i = 0; i < L; ++i) {
            const uint8_t sign = B.Draw();
            const uint8_t amount = A.Draw();
            // Adds an A byte to each payload byte, or subtracts it when the B byte is a multiple
            // of 3.
            payload[i] = uint8_t(sign % 3 != 0 ? payload[i] + amount : payload[i] - amount);
        }
        uint8_t u = 0;
        // Each sub-block saves its bytes before the XOR into previous, because RekeySubBlock
        // builds the next keystream from them. The last sub-block may be shorter, and no rekey
        // follows it.
        for (int offset = 0;;) {
            const int n = std::min(K, L - offset);
            std::memcpy(previous, payload + offset, size_t(n));
            for (int i = 0; i < n; ++i)
                payload[offset + i] ^= ks[i];
            ShuffleBytes(payload + offset, n);
            offset += K;
            if (offset >= L)
                break;
            RekeySubBlock(++u);
        }

        const uint8_t lo = uint8_t((L % 256) ^ h);
        // L is at most 10232, so L/256 is below 128 and bit 7 of hi is free for the flag.
        const uint8_t hi = uint8_t((L / 256) ^ (flag * 128) ^ l);
        const int w = g % 128 + 256;
        uint8_t filler[384];
        for (int i = 0; i < w; ++i)
            filler[i] = uint8_t(LibRand() >> 3);
        // lo sits in the first 128 filler bytes and hi in the next 128, both inside w, which is at
        // least 256.
        filler[m % 128] = lo ^ o;
        filler[128 + r % 128] = hi ^ t;
        if (!output.Put(filler, w))
            return -1;
        if (!output.Put(payload, L))
            return -2;
        if (blockIndex == 0 && !output.Put(digest, 16))
            return -3;
    }
    return output.count;
}

// Undoes EncryptBytes block by block, repeating every generator draw in order. Returns the output
// length when the output's MD5 equals the stored digest, and -9 otherwise. Returns -6 for input
// cut short, -8 for a length of 0 or above 10232, -7 for a full output, and -(20 + bad) when
// blocks fail to expand.
int32_t DecryptBytes(uint8_t* in, int32_t inLen, uint8_t* out, int32_t outLen)
{
    Output output{out, std::max(outLen, 0)};
    inLen = std::max(inLen, 0);
    uint8_t stored[16] = {};
    int bad = 0;
    int32_t blockIndex = -1;
    for (int32_t position = 0; position < inLen;) {
        ++blockIndex;
        StartBlockKeystream(uint8_t(blockIndex));
        // Repeats the block-size draws and discards them, since the length comes from the header
        // instead.
        for (int i = 0; i < 8; ++i)
            B.Draw();
        for (int i = 0; i < 8; ++i)
            A.Draw();
        const uint32_t rHigh = B.Draw();
        // R is kept whole and reduced later modulo the block's final length, which equals
        // encryption's c.
        uint32_t R = rHigh * 256 + A.Draw();
        const int W = B.Draw() % 3 + 10;
        // This A draw corresponds to encryption's g byte.
        const int w = A.Draw() % 128 + 256;
        if (inLen - position < w)
            return -6;
        uint8_t filler[384];
        std::memcpy(filler, in + position, size_t(w));
        position += w;
        const uint8_t h = B.Draw(), l = A.Draw(), m = B.Draw();
        const uint8_t lo = filler[m % 128] ^ A.Draw();
        const uint8_t r = B.Draw();
        const uint8_t hi = filler[128 + r % 128] ^ A.Draw() ^ l;
        const int flag = hi >> 7;
        int L = (hi % 128) * 256 + (lo ^ h);
        if (L > 10232 || L == 0)
            return -8;
        if (inLen - position < L)
            return -6;
        std::memcpy(payload, in + position, size_t(L));
        position += L;

        // The mask is drawn here because encryption drew it before the sub-block loop, but it is
        // applied only after the XOR and the shuffle are undone. Where sign%3 is nonzero, the mask
        // is -amount, which undoes encryption's addition.
        for (int i = 0; i < L; ++i) {
            const uint8_t sign = B.Draw();
            const uint8_t amount = A.Draw();
            mask[i] = uint8_t(sign % 3 != 0 ? -amount : amount);
        }
        uint8_t u = 0;
        for (int offset = 0;;) {
            const int n = std::min(K, L - offset);
            // Reverses encryption's order: unshuffle, then XOR. previous then gets the same
            // pre-XOR bytes that encryption saved.
            UnshuffleBytes(payload + offset, n);
            for (int i = 0; i < n; ++i)
                payload[offset + i] ^= ks[i];
            std::memcpy(previous, payload + offset, size_t(n));
            offset += K;
            if (offset >= L)
                break;
            RekeySubBlock(++u);
        }
        for (int i = 0; i < L; ++i)
            payload[i] = uint8_t(payload[i] + mask[i]);
        bool good = true;
        if (flag == 1) {
            RotateRight(payload, L, L / 3);
            // Expansion is limited to the 20480 bytes of aux.
            const Expansion e = LzwExpand(payload, L, W, aux, 20480);
            if (e.result < 0) {
                good = false;
                L = e.produced;
            } else {
                L = e.result;
                std::memcpy(payload, aux, size_t(L));
            }
        }
        if (good) {
            RotateRight(payload, L, int(R % uint32_t(L)));
            if (!output.Put(payload, L))
                return -7;
        } else {
            // A block that fails to expand is passed on between numbered markers, together with
            // whatever it expanded to. The ninth failure, or no room for the block, ends the run.
            ++bad;
            char marker[64];
            int n = std::snprintf(marker, sizeof marker, "\n\n!!! START OF BAD BLOCK #%d !!!\n\n",
                                  bad);
            bool fits = output.Put(reinterpret_cast<uint8_t*>(marker), n) && output.Put(aux, L);
            n = std::snprintf(marker, sizeof marker, "\n\n!!! END OF BAD BLOCK #%d !!!\n\n", bad);
            fits = fits && output.Put(reinterpret_cast<uint8_t*>(marker), n);
            if (!fits || bad >= 9)
                return -(20 + bad);
        }
        // The digest follows block 0's payload. Moving the rest of in down over it keeps position
        // pointing at block 1.
        if (blockIndex == 0) {
            if (inLen - position < 16)
                return -6;
            std::memcpy(stored, in + position, 16);
            if (inLen - position == 16) {
                position = inLen;
            } else {
                std::memmove(in + position, in + position + 16, size_t(inLen - position - 16));
                inLen -= 16;
            }
        }
    }
    if (bad > 0)
        return -(20 + bad);
    uint8_t digest[16];
    Md5Digest(out, size_t(output.count), digest);
    return std::memcmp(digest, stored, 16) == 0 ? output.count : -9;
}

} // namespace plain
