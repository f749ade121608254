#pragma once
// The nine exports of libvmr.so, as callers inside this project see them.
// The exported symbol names (_alb, _dalb, ...) are given by asm labels.
#include <cstdint>

#if defined(VMR_BUILDING_SHARED)
#define VMR_EXPORT __attribute__((visibility("default")))
#else
#define VMR_EXPORT
#endif

extern "C" {
// Obtains the work areas: 1 ready, 0 out of memory.
VMR_EXPORT int32_t vmr_alb() __asm__("_alb");
// Zeroes and releases the work areas.
VMR_EXPORT int32_t vmr_dalb() __asm__("_dalb");
// Key set-up from 64 key bytes (only read); mode is ignored; a non-zero seed reseeds the filler.
VMR_EXPORT int32_t vmr_oi(const uint8_t* key, int32_t mode, int32_t seed) __asm__("_oi");
// Encrypts: bytes written, or -1 / -2 / -3 when filler, payload or check value did not fit.
VMR_EXPORT int32_t vmr_eb(uint8_t* in, int32_t inLen, uint8_t* out, int32_t outLen) __asm__("_eb");
// Decrypts (removes the check value from in): plaintext length, or -6 / -7 / -8 / -9 / -(20 + bad blocks).
VMR_EXPORT int32_t vmr_db(uint8_t* in, int32_t inLen, uint8_t* out, int32_t outLen) __asm__("_db");
// Armours (in needs in_len + 5 bytes of room): characters written including CR LF, or -1.
VMR_EXPORT int32_t vmr_cob(uint8_t* in, int32_t inLen, uint8_t* out,
                           int32_t outLen) __asm__("_cob");
// Unarmours (squeezes CR/LF out of in): data byte count, or -1.
VMR_EXPORT int32_t vmr_dcob(uint8_t* in, int32_t inLen, uint8_t* out,
                            int32_t outLen) __asm__("_dcob");
// Alphabet position 0..63 of a character, -1 if not in it, -2 before any key set-up.
VMR_EXPORT int32_t vmr_cci(int32_t c) __asm__("_cci");
// Three test sentences and a terminating zero into out (room for 411 bytes); their length.
VMR_EXPORT int32_t vmr_mt(int32_t seed, uint8_t* out) __asm__("_mt");
}
