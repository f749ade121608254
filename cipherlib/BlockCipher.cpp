#include "BlockCipher.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "AdditiveMask.h"
#include "BlockKeystream.h"
#include "KeySetUp.h"
#include "Lzw.h"
#include "Md5.h"
#include "WorkAreas.h"

namespace vmr {

uint8_t gStoredDigest[16];

namespace {

constexpr int kFillerBase = 256;
constexpr int kDigestLength = 16;

// Bounded writer into the caller's output: whatever fits is written.
struct Output {
    uint8_t* out;
    int32_t room;
    int32_t count = 0;

    bool Put(const uint8_t* data, int32_t n)
    {
        const int32_t fits = std::min(n, room - count);
        if (fits > 0) {
            std::memcpy(out + count, data, size_t(fits));
            count += fits;
        }
        return fits == n;
    }
    // Leaves room for n bytes that are written later; returns how many fit.
    int32_t Skip(int32_t n)
    {
        const int32_t fits = std::max(0, std::min(n, room - count));
        count += fits;
        return fits;
    }
};

// Plaintext must not linger in the work areas once a call is over.
void ClearAreas(int extent)
{
    const size_t n = size_t(std::min(extent, kWorkAreaSize));
    std::memset(gAreas.PayloadArea, 0, n);
    std::memset(gAreas.AuxArea, 0, n);
    std::memset(gAreas.MaskArea, 0, n);
}

void RotateRight(uint8_t* p, int n, int by) { std::rotate(p, p + (n - by), p + n); }

// a[i] = combine(a[i], b[i]) over n bytes, sixteen at a time where they fit.
template <typename Wide, typename Narrow>
void CombineInto(uint8_t* a, const uint8_t* b, int n, Wide wide, Narrow narrow)
{
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(a + i), wide(x, y));
    }
    for (; i < n; ++i)
        a[i] = narrow(a[i], b[i]);
}

void XorInto(uint8_t* a, const uint8_t* b, int n)
{
    // Lambdas, not the intrinsics themselves: an intrinsic has no address in an unoptimised build.
    CombineInto(
        a, b, n, [](__m128i x, __m128i y) { return _mm_xor_si128(x, y); },
        [](uint8_t x, uint8_t y) { return uint8_t(x ^ y); });
}

void AddInto(uint8_t* a, const uint8_t* b, int n)
{
    CombineInto(
        a, b, n, [](__m128i x, __m128i y) { return _mm_add_epi8(x, y); },
        [](uint8_t x, uint8_t y) { return uint8_t(x + y); });
}

// The additive mask: per byte a draw of B (the sign) then of A (the amount). The
// generators are independent, so each gives its draws in runs.
using MaskStep = void (*)(uint8_t* bytes, const uint8_t* signs, const uint8_t* amounts, int n);
void ApplyMask(uint8_t* bytes, int length, MaskStep step, DigestAlong* along = nullptr)
{
    uint8_t* signs = gStream.drawsB;
    uint8_t* amounts = gStream.drawsA;
    // Per round of draws a few blocks of the digest, which take longer than the draws.
    constexpr int kRound = 64;
    constexpr size_t kDigestPerRound = 192;
    for (int at = 0; at < length; at += kRound) {
        const int n = std::min(kRound, length - at);
        DrawRuns(gKey.genA, amounts, gKey.genB, signs, n);
        if (along != nullptr && along->left > 0) {
            const size_t take = std::min(kDigestPerRound, along->left);
            along->md5->Update(along->data, take);
            along->data += take;
            along->left -= take;
        }
        step(bytes + at, signs, amounts, n);
    }
}

} // namespace

EncryptedPayload EncryptBlockPayload(int chunkLength, int width, DigestAlong& along)
{
    uint8_t* payload = gAreas.PayloadArea;
    uint8_t* aux = gAreas.AuxArea;

    EncryptedPayload result{chunkLength, 0};
    const int compressed = LzwCompress(payload, chunkLength, width, aux);
    if (compressed >= 0) {
        // Wrapped: the compressed bytes rotated left by a third of their count.
        const int shift = compressed / 3;
        std::memcpy(payload, aux + shift, size_t(compressed - shift));
        std::memcpy(payload + compressed - shift, aux, size_t(shift));
        result = {compressed, 1};
    }
    const int length = result.length;

    ApplyMask(payload, length, AddMask, &along);

    uint8_t u = 0;
    for (int offset = 0;;) {
        const int k = gStream.K;
        const int n = std::min(k, length - offset);
        uint8_t* sub = payload + offset;
        std::memcpy(gStream.previous, sub, size_t(n));
        XorInto(sub, gStream.BlockKeystream, n);
        ShuffleBytes(sub, n);
        offset += k;
        if (offset >= length)
            break;
        RekeySubBlock(++u);
    }
    return result;
}

DecryptedPayload DecryptBlockPayload(int payloadLength, int flag, int width, uint32_t rotation,
                                     DigestAlong& along)
{
    uint8_t* payload = gAreas.PayloadArea;
    uint8_t* mask = gAreas.MaskArea;
    int length = payloadLength;

    // The mask's draws come first but it is applied last.
    ApplyMask(mask, length, BuildUndoMask, &along);

    uint8_t u = 0;
    for (int offset = 0;;) {
        const int k = gStream.K;
        const int n = std::min(k, length - offset);
        uint8_t* sub = payload + offset;
        UnshuffleBytes(sub, n);
        XorInto(sub, gStream.BlockKeystream, n);
        std::memcpy(gStream.previous, sub, size_t(n));
        offset += k;
        if (offset >= length)
            break;
        RekeySubBlock(++u);
    }

    AddInto(payload, mask, length);

    // The block's bytes end up in AuxArea, from where they go back rotated right.
    uint8_t* aux = gAreas.AuxArea;
    if (flag == 1) {
        RotateRight(payload, length, length / 3);
        const LzwExpansion expanded = LzwExpand(payload, length, width, aux, kExpansionLimit);
        if (expanded.result < 0)
            return {false, expanded.produced};
        length = expanded.result;
    } else {
        std::memcpy(aux, payload, size_t(length));
    }
    const int by = int(rotation % uint32_t(length));
    std::memcpy(payload, aux + length - by, size_t(by));
    std::memcpy(payload + by, aux, size_t(length - by));
    return {true, length};
}

int32_t EncryptBytes(const uint8_t* in, int32_t inLen, uint8_t* out, int32_t outLen,
                     BlockObserver observer, void* context)
{
    Output output{out, std::max<int32_t>(outLen, 0)};
    if (inLen <= 0) {
        WipeKeyCopy();
        return 0;
    }
    if (!AreasReady()) {
        WipeKeyCopy();
        return -1;
    }
    ByteGenA& a = gKey.genA;
    ByteGenB& b = gKey.genB;

    // The plaintext digest goes after the first block, but it is hashed block by block
    // alongside the masks and written into its place once the last block is done (or
    // the call fails): whatever fits of it is in the output either way.
    Md5 md5;
    DigestAlong along{&md5, in, 0};
    int32_t digestAt = -1, digestFits = 0;

    int32_t result = 0;
    int extent = 0;
    int32_t blockIndex = -1;
    for (int32_t position = 0; position < inLen;) {
        ++blockIndex;
        StartBlockKeystream(uint8_t(blockIndex));

        int chunk = kChunkStart;
        for (int i = 0; i < 8; ++i)
            chunk -= b.Draw();
        for (int i = 0; i < 8; ++i)
            chunk += a.Draw();
        chunk = std::min(chunk, inLen - position);
        const uint32_t rotationHigh = b.Draw();
        const uint32_t rotationLow = a.Draw();
        const int rotation = int((rotationHigh * 256 + rotationLow) % uint32_t(chunk));
        // The chunk arrives rotated left: byte R of it first.
        std::memcpy(gAreas.PayloadArea, in + position + rotation, size_t(chunk - rotation));
        std::memcpy(gAreas.PayloadArea + chunk - rotation, in + position, size_t(rotation));
        position += chunk;
        const int width = b.Draw() % 3 + 10;
        const uint8_t g = a.Draw(), h = b.Draw(), l = a.Draw(), m = b.Draw();
        const uint8_t o = a.Draw(), r = b.Draw(), t = a.Draw();

        along.left += size_t(chunk);
        const EncryptedPayload payload = EncryptBlockPayload(chunk, width, along);
        extent = std::max({extent, chunk, payload.length});
        const uint8_t lo = uint8_t((payload.length & 0xFF) ^ h);
        const uint8_t hi = uint8_t((payload.length >> 8) ^ (payload.flag << 7) ^ l);

        const int fillerLength = g % 128 + kFillerBase;
        uint8_t* filler = gAreas.AuxArea;
        for (int i = 0; i < fillerLength; ++i)
            filler[i] = uint8_t(LibRand() >> 3);
        filler[m % 128] = lo ^ o;
        filler[128 + r % 128] = hi ^ t;

        if (observer != nullptr)
            observer(context, {output.count, fillerLength, payload.length, payload.flag});
        if (!output.Put(filler, fillerLength)) {
            result = -1;
            break;
        }
        if (!output.Put(gAreas.PayloadArea, payload.length)) {
            result = -2;
            break;
        }
        if (blockIndex == 0) {
            digestAt = output.count;
            digestFits = output.Skip(kDigestLength);
            if (digestFits < kDigestLength) {
                result = -3;
                break;
            }
        }
    }
    if (digestAt >= 0) {
        // The plaintext not yet digested: what the masks left, and any blocks not reached.
        md5.Update(along.data, size_t(in + inLen - along.data));
        uint8_t digest[kDigestLength];
        md5.Final(digest);
        std::memcpy(out + digestAt, digest, size_t(digestFits));
        explicit_bzero(digest, sizeof digest);
    }
    explicit_bzero(&md5, sizeof md5);
    ClearAreas(extent);
    WipeKeyCopy();
    return result < 0 ? result : output.count;
}

namespace {

// Writes a bad block between its two markers; false when something did not fit.
bool ReportBadBlock(Output& output, int counter, int produced)
{
    char marker[64];
    const int startLength = std::snprintf(marker, sizeof marker,
                                          "\n\n!!! START OF BAD BLOCK #%d !!!\n\n", counter);
    if (!output.Put(reinterpret_cast<const uint8_t*>(marker), startLength))
        return false;
    if (!output.Put(gAreas.AuxArea, produced))
        return false;
    const int endLength = std::snprintf(marker, sizeof marker,
                                        "\n\n!!! END OF BAD BLOCK #%d !!!\n\n", counter);
    return output.Put(reinterpret_cast<const uint8_t*>(marker), endLength);
}

} // namespace

int32_t DecryptBytes(uint8_t* in, int32_t inLen, uint8_t* out, int32_t outLen)
{
    Output output{out, std::max<int32_t>(outLen, 0)};
    inLen = std::max<int32_t>(inLen, 0);
    // Each ciphertext brings its own check value; none is taken over from an earlier call.
    std::memset(gStoredDigest, 0, sizeof gStoredDigest);
    if (inLen > 0 && !AreasReady()) {
        WipeKeyCopy();
        return -7;
    }
    ByteGenA& a = gKey.genA;
    ByteGenB& b = gKey.genB;
    // The output is digested block by block alongside the next block's mask draws.
    Md5 md5;
    DigestAlong along{&md5, out, 0};

    int badBlocks = 0;
    int extent = 0;
    int32_t result = 0;
    int32_t blockIndex = -1;
    for (int32_t position = 0; position < inLen;) {
        ++blockIndex;
        StartBlockKeystream(uint8_t(blockIndex));
        for (int i = 0; i < 8; ++i)
            b.Draw(); // the encryptor's chunk length
        for (int i = 0; i < 8; ++i)
            a.Draw();
        const uint32_t rotationHigh = b.Draw();
        const uint32_t rotationLow = a.Draw();
        const uint32_t rotation = rotationHigh * 256 + rotationLow;
        const int width = b.Draw() % 3 + 10;

        const int fillerLength = a.Draw() % 128 + kFillerBase;
        if (inLen - position < fillerLength) {
            result = -6;
            break;
        }
        uint8_t* filler = gAreas.AuxArea;
        std::memcpy(filler, in + position, size_t(fillerLength));
        position += fillerLength;
        extent = std::max(extent, fillerLength);

        const uint8_t h = b.Draw(), l = a.Draw(), m = b.Draw();
        const uint8_t lo = filler[m % 128] ^ a.Draw();
        const uint8_t r = b.Draw();
        const uint8_t hi = filler[128 + r % 128] ^ a.Draw() ^ l;
        const int flag = hi >> 7;
        const int length = (hi & 0x7F) * 256 + (lo ^ h);
        // Zero cannot come from the encryptor (every chunk has a byte), so like an
        // over-long length it means a wrong key or damaged text.
        if (length > kMaxPayload || length == 0) {
            result = -8;
            break;
        }
        if (inLen - position < length) {
            result = -6;
            break;
        }
        std::memcpy(gAreas.PayloadArea, in + position, size_t(length));
        position += length;
        extent = std::max(extent, length);

        along.left = size_t(out + output.count - along.data); // the blocks written so far
        const DecryptedPayload plain = DecryptBlockPayload(length, flag, width, rotation, along);
        extent = std::max(extent, plain.length);
        if (plain.good) {
            if (!output.Put(gAreas.PayloadArea, plain.length)) {
                result = -7;
                break;
            }
        } else {
            ++badBlocks;
            if (!ReportBadBlock(output, badBlocks, plain.length) || badBlocks >= kMaxBadBlocks) {
                result = -(20 + badBlocks);
                break;
            }
        }

        if (blockIndex == 0) {
            if (inLen - position < kDigestLength) {
                result = -6;
                break;
            }
            std::memcpy(gStoredDigest, in + position, kDigestLength);
            if (inLen - position == kDigestLength) {
                position = inLen;
            } else {
                // The check value leaves the caller's buffer: the rest moves down over it.
                std::memmove(in + position, in + position + kDigestLength,
                             size_t(inLen - position - kDigestLength));
                inLen -= kDigestLength;
            }
        }
        ClearAreas(extent);
    }
    if (extent > 0)
        ClearAreas(extent);
    WipeKeyCopy();
    if (result < 0 || badBlocks > 0) {
        explicit_bzero(&md5, sizeof md5);
        return result < 0 ? result : -(20 + badBlocks);
    }

    // The output not yet digested alongside a mask: the last block's, at least.
    md5.Update(along.data, size_t(out + output.count - along.data));
    uint8_t digest[kDigestLength];
    md5.Final(digest);
    explicit_bzero(&md5, sizeof md5);
    return std::memcmp(digest, gStoredDigest, kDigestLength) == 0 ? output.count : -9;
}

} // namespace vmr
