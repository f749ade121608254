#include "outside/DigestLib.h"

#include "outside/OutsideLibraries.h"

#include <algorithm>
#include <array>
#include <climits>
#include <string.h>

namespace {

template <typename Fn>
Fn bind(const char* name)
{
    return DigestLib::library().function<Fn>(name);
}

} // namespace

SharedLibrary& DigestLib::library()
{
    // Never unloaded: calls may come until the very end of the process.
    static SharedLibrary* lib = new SharedLibrary("libdigestlib2.so");
    return *lib;
}

void DigestLib::bindAll() { BindEveryExport(library()); }

int32_t DigestLib::init(uint8_t* context)
{
    static const auto fn = bind<int32_t (*)(uint8_t*)>("_MD5Init2");
    return fn(context);
}

int32_t DigestLib::update(uint8_t* context, const uint8_t* data, int32_t length)
{
    static const auto fn = bind<int32_t (*)(uint8_t*, const uint8_t*, int32_t)>("_MD5Update2");
    return fn(context, data, length);
}

int32_t DigestLib::final(uint8_t* digest16, uint8_t* context)
{
    static const auto fn = bind<int32_t (*)(uint8_t*, uint8_t*)>("_MD5Final2");
    return fn(digest16, context);
}

QByteArray DigestLib::md5(const QByteArray& data)
{
    std::array<uint8_t, ContextSize> context{};
    QByteArray digest(DigestSize, '\0');
    init(context.data());
    // Texts the program digests are far below 2 GiB; larger data goes in pieces.
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
    qsizetype left = data.size();
    do {
        const int32_t piece = int32_t(std::min<qsizetype>(left, INT32_MAX));
        update(context.data(), bytes, piece);
        bytes += piece;
        left -= piece;
    } while (left > 0);
    final(reinterpret_cast<uint8_t*>(digest.data()), context.data());
    // The context held a copy of the data; leave nothing of it on the stack.
    explicit_bzero(context.data(), context.size());
    return digest;
}
