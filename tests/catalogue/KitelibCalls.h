#pragma once
// The two calls of libkitelib6, bound at link time for the tests.
#include <cstdint>

extern "C" {
int32_t kitelibLoadText(const char* path, int32_t unused) __asm__("_lt");
int32_t kitelibGetText(int32_t number, int32_t language, char* buffer, int32_t size,
                       int32_t startupFinished) __asm__("_gt");
}
