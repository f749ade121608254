#pragma once
// MD5 message digest (RFC 1321): the key digest, the rekey pool and the check
// value of every ciphertext.
#include <cstddef>
#include <cstdint>

namespace vmr {

class Md5 {
public:
    Md5();
    void Update(const uint8_t* data, size_t length);
    void Final(uint8_t digest[16]);

private:
    void Transform(const uint8_t block[64]);

    uint32_t state_[4];
    uint64_t byteCount_ = 0;
    uint8_t buffer_[64];
};

void Md5Digest(const uint8_t* data, size_t length, uint8_t digest[16]);

// Digests of up to eight short runs (at most kMaxLaneRun bytes each) hashed side by
// side, written one after the other into digests: the same bytes as one Md5Digest per run.
constexpr int kMaxLaneRun = 320;
void Md5Digests(const uint8_t* const runs[], const size_t lengths[], int count, uint8_t* digests);

} // namespace vmr
