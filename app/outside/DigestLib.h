#pragma once
// The MD5 library libdigestlib2.so, loaded by name and bound on first use.
#include "outside/SharedLibrary.h"

#include <QByteArray>

#include <cstdint>

class DigestLib {
public:
    // The library's context; the program only passes it through.
    static constexpr int ContextSize = 88;
    static constexpr int DigestSize = 16;

    static int32_t init(uint8_t* context);
    static int32_t update(uint8_t* context, const uint8_t* data, int32_t length);
    static int32_t final(uint8_t* digest16, uint8_t* context);

    // MD5 of the bytes: init, one update with the whole input, final.
    static QByteArray md5(const QByteArray& data);

    static void bindAll();
    static SharedLibrary& library();
};
