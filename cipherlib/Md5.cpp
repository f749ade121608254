/*
 * Computes MD5 digests three ways: an incremental Md5 object that buffers partial blocks, a
 * one-shot Md5Digest over a whole run, and Md5Digests, which hashes several runs at once with one
 * of eight vector lanes per run. All three run the same HashSteps, the 64 steps written once as a
 * template over the word type, so one text serves plain words and lane vectors alike. Md5Digests
 * chooses a build of the lane hasher from the vector features the processor reports, once per
 * process. Padding is the usual 0x80 byte, zeros, and the bit count as a little-endian 64-bit
 * number.
 */
#include "Md5.h"

#include <algorithm>
#include <cstring>

namespace vmr {

namespace {

// MD5 reads message words and writes digest words little-endian whatever the host byte order,
// hence byte-by-byte assembly.
inline uint32_t LoadLittleEndian(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void StoreLittleEndian(uint32_t v, uint8_t* p)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// Adds the round function, message word and constant to a, rotates left by s, then adds b. The
// rotation is two shifts so it also works on vector words; s is always between 4 and 23, so
// neither shift reaches 32.
#define VMR_MD5_STEP(f, a, b, c, d, x, t, s)                                                       \
    a += f(b, c, d) + (x) + (t);                                                                   \
    a = b + ((a << (s)) | (a >> (32 - (s))))

// F and G written with one operation fewer: F takes y where x is set and z elsewhere; G takes x
// where z is set and y elsewhere.
#define VMR_MD5_F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
#define VMR_MD5_G(x, y, z) ((y) ^ ((z) & ((x) ^ (y))))
#define VMR_MD5_H(x, y, z) ((x) ^ (y) ^ (z))
#define VMR_MD5_I(x, y, z) ((y) ^ ((x) | ~(z)))

// Lanes of the digests hashed side by side: one 32-bit word per run, so each
// operation of a step serves every run at once.
constexpr int kLanes = 8;
using LaneWords = uint32_t __attribute__((vector_size(4 * kLanes)));

// The 64 steps over one block's words x, from the state a b c d, which they advance.
template <typename Word>
[[gnu::always_inline]] inline void HashSteps(Word& a, Word& b, Word& c, Word& d, const Word* x)
{
    // Round one takes the words in order with rotations 7, 12, 17, 22; the state names rotate
    // through the argument slots, so no values move between steps.
    VMR_MD5_STEP(VMR_MD5_F, a, b, c, d, x[0], 0xd76aa478, 7);
    VMR_MD5_STEP(VMR_MD5_F, d, a, b, c, x[1], 0xe8c7b756, 12);
    VMR_MD5_STEP(VMR_MD5_F, c, d, a, b, x[2], 0x242070db, 17);
    VMR_MD5_STEP(VMR_MD5_F, b, c, d, a, x[3], 0xc1bdceee, 22);
    VMR_MD5_STEP(VMR_MD5_F, a, b, c, d, x[4], 0xf57c0faf, 7);
    VMR_MD5_STEP(VMR_MD5_F, d, a, b, c, x[5], 0x4787c62a, 12);
    VMR_MD5_STEP(VMR_MD5_F, c, d, a, b, x[6], 0xa8304613, 17);
    VMR_MD5_STEP(VMR_MD5_F, b, c, d, a, x[7], 0xfd469501, 22);
    VMR_MD5_STEP(VMR_MD5_F, a, b, c, d, x[8], 0x698098d8, 7);
    VMR_MD5_STEP(VMR_MD5_F, d, a, b, c, x[9], 0x8b44f7af, 12);
    VMR_MD5_STEP(VMR_MD5_F, c, d, a, b, x[10], 0xffff5bb1, 17);
    VMR_MD5_STEP(VMR_MD5_F, b, c, d, a, x[11], 0x895cd7be, 22);
    VMR_MD5_STEP(VMR_MD5_F, a, b, c, d, x[12], 0x6b901122, 7);
    VMR_MD5_STEP(VMR_MD5_F, d, a, b, c, x[13], 0xfd987193, 12);
    VMR_MD5_STEP(VMR_MD5_F, c, d, a, b, x[14], 0xa679438e, 17);
    VMR_MD5_STEP(VMR_MD5_F, b, c, d, a, x[15], 0x49b40821, 22);

    // Round two takes word (1 + 5i) mod 16 at step i.
    VMR_MD5_STEP(VMR_MD5_G, a, b, c, d, x[1], 0xf61e2562, 5);
    VMR_MD5_STEP(VMR_MD5_G, d, a, b, c, x[6], 0xc040b340, 9);
    VMR_MD5_STEP(VMR_MD5_G, c, d, a, b, x[11], 0x265e5a51, 14);
    VMR_MD5_STEP(VMR_MD5_G, b, c, d, a, x[0], 0xe9b6c7aa, 20);
    VMR_MD5_STEP(VMR_MD5_G, a, b, c, d, x[5], 0xd62f105d, 5);
    VMR_MD5_STEP(VMR_MD5_G, d, a, b, c, x[10], 0x02441453, 9);
    VMR_MD5_STEP(VMR_MD5_G, c, d, a, b, x[15], 0xd8a1e681, 14);
    VMR_MD5_STEP(VMR_MD5_G, b, c, d, a, x[4], 0xe7d3fbc8, 20);
    VMR_MD5_STEP(VMR_MD5_G, a, b, c, d, x[9], 0x21e1cde6, 5);
    VMR_MD5_STEP(VMR_MD5_G, d, a, b, c, x[14], 0xc33707d6, 9);
    VMR_MD5_STEP(VMR_MD5_G, c, d, a, b, x[3], 0xf4d50d87, 14);
    VMR_MD5_STEP(VMR_MD5_G, b, c, d, a, x[8], 0x455a14ed, 20);
    VMR_MD5_STEP(VMR_MD5_G, a, b, c, d, x[13], 0xa9e3e905, 5);
    VMR_MD5_STEP(VMR_MD5_G, d, a, b, c, x[2], 0xfcefa3f8, 9);
    VMR_MD5_STEP(VMR_MD5_G, c, d, a, b, x[7], 0x676f02d9, 14);
    VMR_MD5_STEP(VMR_MD5_G, b, c, d, a, x[12], 0x8d2a4c8a, 20);

    // Round three takes word (5 + 3i) mod 16 at step i.
    VMR_MD5_STEP(VMR_MD5_H, a, b, c, d, x[5], 0xfffa3942, 4);
    VMR_MD5_STEP(VMR_MD5_H, d, a, b, c, x[8], 0x8771f681, 11);
    VMR_MD5_STEP(VMR_MD5_H, c, d, a, b, x[11], 0x6d9d6122, 16);
    VMR_MD5_STEP(VMR_MD5_H, b, c, d, a, x[14], 0xfde5380c, 23);
    VMR_MD5_STEP(VMR_MD5_H, a, b, c, d, x[1], 0xa4beea44, 4);
    VMR_MD5_STEP(VMR_MD5_H, d, a, b, c, x[4], 0x4bdecfa9, 11);
    VMR_MD5_STEP(VMR_MD5_H, c, d, a, b, x[7], 0xf6bb4b60, 16);
    VMR_MD5_STEP(VMR_MD5_H, b, c, d, a, x[10], 0xbebfbc70, 23);
    VMR_MD5_STEP(VMR_MD5_H, a, b, c, d, x[13], 0x289b7ec6, 4);
    VMR_MD5_STEP(VMR_MD5_H, d, a, b, c, x[0], 0xeaa127fa, 11);
    VMR_MD5_STEP(VMR_MD5_H, c, d, a, b, x[3], 0xd4ef3085, 16);
    VMR_MD5_STEP(VMR_MD5_H, b, c, d, a, x[6], 0x04881d05, 23);
    VMR_MD5_STEP(VMR_MD5_H, a, b, c, d, x[9], 0xd9d4d039, 4);
    VMR_MD5_STEP(VMR_MD5_H, d, a, b, c, x[12], 0xe6db99e5, 11);
    VMR_MD5_STEP(VMR_MD5_H, c, d, a, b, x[15], 0x1fa27cf8, 16);
    VMR_MD5_STEP(VMR_MD5_H, b, c, d, a, x[2], 0xc4ac5665, 23);

    // Round four takes word 7i mod 16 at step i.
    VMR_MD5_STEP(VMR_MD5_I, a, b, c, d, x[0], 0xf4292244, 6);
    VMR_MD5_STEP(VMR_MD5_I, d, a, b, c, x[7], 0x432aff97, 10);
    VMR_MD5_STEP(VMR_MD5_I, c, d, a, b, x[14], 0xab9423a7, 15);
    VMR_MD5_STEP(VMR_MD5_I, b, c, d, a, x[5], 0xfc93a039, 21);
    VMR_MD5_STEP(VMR_MD5_I, a, b, c, d, x[12], 0x655b59c3, 6);
    VMR_MD5_STEP(VMR_MD5_I, d, a, b, c, x[3], 0x8f0ccc92, 10);
    VMR_MD5_STEP(VMR_MD5_I, c, d, a, b, x[10], 0xffeff47d, 15);
    VMR_MD5_STEP(VMR_MD5_I, b, c, d, a, x[1], 0x85845dd1, 21);
    VMR_MD5_STEP(VMR_MD5_I, a, b, c, d, x[8], 0x6fa87e4f, 6);
    VMR_MD5_STEP(VMR_MD5_I, d, a, b, c, x[15], 0xfe2ce6e0, 10);
    VMR_MD5_STEP(VMR_MD5_I, c, d, a, b, x[6], 0xa3014314, 15);
    VMR_MD5_STEP(VMR_MD5_I, b, c, d, a, x[13], 0x4e0811a1, 21);
    VMR_MD5_STEP(VMR_MD5_I, a, b, c, d, x[4], 0xf7537e82, 6);
    VMR_MD5_STEP(VMR_MD5_I, d, a, b, c, x[11], 0xbd3af235, 10);
    VMR_MD5_STEP(VMR_MD5_I, c, d, a, b, x[2], 0x2ad7d2bb, 15);
    VMR_MD5_STEP(VMR_MD5_I, b, c, d, a, x[9], 0xeb86d391, 21);
}

// Hashes whole 64-byte blocks with the state held in locals from the first
// block to the last.
void HashBlocks(uint32_t state[4], const uint8_t* block, size_t blocks)
{
    // The chaining state is read once and written back once; with zero blocks it is stored back
    // unchanged. Each block hashes a copy and adds it back in.
    uint32_t a0 = state[0], b0 = state[1], c0 = state[2], d0 = state[3];
    for (; blocks > 0; --blocks, block += 64) {
        uint32_t x[16];
        for (int i = 0; i < 16; ++i)
            x[i] = LoadLittleEndian(block + 4 * i);
        uint32_t a = a0, b = b0, c = c0, d = d0;
        HashSteps(a, b, c, d, x);
        a0 += a;
        b0 += b;
        c0 += c;
        d0 += d;
    }
    state[0] = a0;
    state[1] = b0;
    state[2] = c0;
    state[3] = d0;
}

// A run's message with its padding and bit count: the final block or two.
size_t PadTail(const uint8_t* data, size_t length, uint8_t tail[128])
{
    // HashBlocks has already taken the whole blocks, so only the last length % 64 bytes are
    // copied. The bytes between marker and count are not written: the caller passes a zeroed tail.
    // Example: length 55 puts the marker at 55 and the count at 56..63, one block; length 60
    // leaves no room for the count after the marker, so 128 bytes.
    const size_t rest = length % 64;
    if (rest > 0)
        std::memcpy(tail, data + length / 64 * 64, rest); // data may be null when empty
    tail[rest] = 0x80;
    const size_t tailLength = rest < 56 ? 64 : 128;
    const uint64_t bitCount = uint64_t(length) * 8;
    for (int i = 0; i < 8; ++i)
        tail[tailLength - 8 + size_t(i)] = uint8_t(bitCount >> (8 * i));
    return tailLength;
}

} // namespace

Md5::Md5() : state_{0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u} {}

void Md5::Transform(const uint8_t block[64]) { HashBlocks(state_, block, 1); }

void Md5::Update(const uint8_t* data, size_t length)
{
    if (length == 0)
        return;
    // used counts the bytes of a partial block waiting in buffer_; the total grows before any
    // early return.
    size_t used = byteCount_ % 64;
    byteCount_ += length;
    // A partial block is filled first. Example: used 60, length 10: four bytes complete and hash
    // it, and the other six go on below.
    if (used != 0) {
        const size_t room = 64 - used;
        if (length < room) {
            std::memcpy(buffer_ + used, data, length);
            return;
        }
        std::memcpy(buffer_ + used, data, room);
        Transform(buffer_);
        data += room;
        length -= room;
    }
    // Whole blocks are hashed straight from data; the remainder, under 64 bytes, starts a fresh
    // buffered block at offset 0.
    HashBlocks(state_, data, length / 64);
    data += length / 64 * 64;
    std::memcpy(buffer_, data, length % 64);
}

void Md5::Final(uint8_t digest[16])
{
    const uint64_t bitCount = byteCount_ * 8;
    size_t used = byteCount_ % 64;
    buffer_[used++] = 0x80;
    // Past 56 bytes the count no longer fits: this block is zero-filled and hashed, and a block of
    // zeros and the count follows. Example: 60 buffered bytes plus the marker make 61, so two
    // Transforms.
    if (used > 56) {
        std::memset(buffer_ + used, 0, 64 - used);
        Transform(buffer_);
        used = 0;
    }
    std::memset(buffer_ + used, 0, 56 - used);
    for (int i = 0; i < 8; ++i)
        buffer_[56 + i] = uint8_t(bitCount >> (8 * i));
    Transform(buffer_);
    for (int i = 0; i < 4; ++i)
        StoreLittleEndian(state_[i], digest + 4 * i);
}

void Md5Digest(const uint8_t* data, size_t length, uint8_t digest[16])
{
    // One pass over the whole run, then the padded tail from a local block pair.
    uint32_t state[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
    // Whole blocks come straight from data; PadTail builds the last one or two blocks in the
    // zeroed local tail, which is cleared afterwards with explicit_bzero since it holds message
    // bytes.
    const size_t whole = length / 64;
    HashBlocks(state, data, whole);
    uint8_t tail[128] = {};
    HashBlocks(state, tail, PadTail(data, length, tail) / 64);
    explicit_bzero(tail, sizeof tail);
    for (int i = 0; i < 4; ++i)
        StoreLittleEndian(state[i], digest + 4 * i);
}

namespace {

// Transposes every run's padded message so that words[block][i][lane] is word i of that block for
// that run; each vector step then serves all lanes. words is sized for runs up to kMaxLaneRun
// bytes.
[[gnu::always_inline]] inline void HashLanes(const uint8_t* const runs[], const size_t lengths[],
                                             int count, uint8_t* digests)
{
    // The words of every run's padded message, block by block, one lane per run.
    constexpr int kMaxBlocks = kMaxLaneRun / 64 + 2;
    LaneWords words[kMaxBlocks][16];
    int blocks[kLanes] = {};
    int mostBlocks = 0;
    for (int lane = 0; lane < count; ++lane) {
        // Blocks after padding: the run, the marker and eight count bytes, rounded up. Example:
        // length 55 gives 63 / 64 + 1 = 1 block; length 56 gives 64 / 64 + 1 = 2.
        blocks[lane] = int((lengths[lane] + 8) / 64 + 1);
        mostBlocks = std::max(mostBlocks, blocks[lane]);
    }
    // Only the blocks some lane uses are zeroed; shorter runs find zeros in their padding, and
    // lanes at or past count stay zero.
    std::memset(words, 0, sizeof words[0] * size_t(mostBlocks));
    for (int lane = 0; lane < count; ++lane) {
        const int whole = int(lengths[lane] / 64);
        for (int block = 0; block < whole; ++block)
            for (int i = 0; i < 16; ++i)
                words[block][i][lane] = LoadLittleEndian(runs[lane] + 64 * block + 4 * i);
        // The rest of the run, the 0x80 marker and the bit count, word by word, straight
        // into the lanes (the words were zeroed above).
        const uint8_t* tail = runs[lane] + 64 * whole;
        const size_t rest = lengths[lane] % 64;
        int word = 16 * whole;
        size_t at = 0;
        for (; at + 4 <= rest; at += 4, ++word)
            words[word / 16][word % 16][lane] = LoadLittleEndian(tail + at);
        // The marker shares a word with the run's last bytes. Example: rest 6 leaves at 4, so
        // bytes 4 and 5 fill the low 16 bits and 0x80 lands in bits 16 to 23.
        uint32_t last = 0x80u << (8 * (rest - at));
        for (size_t k = at; k < rest; ++k)
            last |= uint32_t(tail[k]) << (8 * (k - at));
        words[word / 16][word % 16][lane] = last;
        const uint64_t bitCount = uint64_t(lengths[lane]) * 8;
        // The count fills words 14 and 15 of the run's own last block, which may lie one block
        // past the marker.
        words[blocks[lane] - 1][14][lane] = uint32_t(bitCount);
        words[blocks[lane] - 1][15][lane] = uint32_t(bitCount >> 32);
    }

    LaneWords a0 = {}, b0 = {}, c0 = {}, d0 = {};
    a0 += 0x67452301u;
    b0 += 0xefcdab89u;
    c0 += 0x98badcfeu;
    d0 += 0x10325476u;
    // A run whose blocks are all hashed keeps its state: the lanes still active are
    // found by one vector comparison per block, not lane by lane through memory.
    LaneWords blockCounts = {};
    for (int lane = 0; lane < count; ++lane)
        blockCounts[lane] = uint32_t(blocks[lane]);
    for (int block = 0; block < mostBlocks; ++block) {
        LaneWords a = a0, b = b0, c = c0, d = d0;
        HashSteps(a, b, c, d, words[block]);
        // active is all ones in lanes that still have a block at this index and zero elsewhere, so
        // finished lanes add nothing and keep their state while the longest run goes on; lanes at
        // or past count have zero blocks and are never active.
        const auto active = LaneWords((LaneWords{} + uint32_t(block)) < blockCounts);
        a0 += a & active;
        b0 += b & active;
        c0 += c & active;
        d0 += d & active;
    }
    // The transposed words held message bytes, so the blocks in use are cleared.
    explicit_bzero(words, sizeof words[0] * size_t(mostBlocks));
    for (int lane = 0; lane < count; ++lane) {
        uint8_t* digest = digests + 16 * lane;
        StoreLittleEndian(a0[lane], digest);
        StoreLittleEndian(b0[lane], digest + 4);
        StoreLittleEndian(c0[lane], digest + 8);
        StoreLittleEndian(d0[lane], digest + 12);
    }
}

// Built a second time for processors with 256-bit vectors, where one operation
// covers all eight lanes.
__attribute__((target("avx2"))) void
HashLanesWide(const uint8_t* const runs[], const size_t lengths[], int count, uint8_t* digests)
{
    // Each wrapper compiles the always-inlined HashLanes anew for its own target, so the vector
    // code is generated for that instruction set.
    HashLanes(runs, lengths, count, digests);
}

// And once more where 256-bit vectors can rotate and combine three operands in one
// instruction, which shortens every step's chain of dependent operations.
__attribute__((target("avx512f,avx512vl"))) void
HashLanesRotating(const uint8_t* const runs[], const size_t lengths[], int count, uint8_t* digests)
{
    HashLanes(runs, lengths, count, digests);
}

void HashLanesNarrow(const uint8_t* const runs[], const size_t lengths[], int count,
                     uint8_t* digests)
{
    HashLanes(runs, lengths, count, digests);
}

} // namespace

void Md5Digests(const uint8_t* const runs[], const size_t lengths[], int count, uint8_t* digests)
{
    using Hasher = void (*)(const uint8_t* const[], const size_t[], int, uint8_t*);
    // The static is initialized at the first call only, so the features are tested once; the
    // AVX-512 build is preferred, then AVX2.
    static const Hasher hasher = __builtin_cpu_supports("avx512vl") ? HashLanesRotating
                                 : __builtin_cpu_supports("avx2")   ? HashLanesWide
                                                                    : HashLanesNarrow;
    hasher(runs, lengths, count, digests);
}

} // namespace vmr
