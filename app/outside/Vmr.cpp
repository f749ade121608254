/*
 * Forwards each of the cipher library's nine calls to its export, looked up by name on the first
 * call and kept in a function-local static. The four buffer calls share one signature, Buffers.
 * The library object is created once and never freed, so bound addresses stay valid to the end of
 * the process.
 */
#include "outside/Vmr.h"

#include "outside/OutsideLibraries.h"

namespace {

using Buffers = int32_t (*)(uint8_t*, int32_t, uint8_t*, int32_t);

// Every binding goes through Vmr::library(), so all nine exports come from the one opened library.
template <typename Fn>
Fn bind(const char* name)
{
    return Vmr::library().function<Fn>(name);
}

} // namespace

SharedLibrary& Vmr::library()
{
    // Never unloaded: calls may come until the very end of the process.
    static SharedLibrary* lib = new SharedLibrary("libvmr.so");
    return *lib;
}

void Vmr::bindAll() { BindEveryExport(library()); }

int32_t Vmr::alb()
{
    static const auto fn = bind<int32_t (*)()>("_alb");
    return fn();
}

int32_t Vmr::dalb()
{
    static const auto fn = bind<int32_t (*)()>("_dalb");
    return fn();
}

int32_t Vmr::oi(const uint8_t* key64, int32_t mode, int32_t seed)
{
    static const auto fn = bind<int32_t (*)(const uint8_t*, int32_t, int32_t)>("_oi");
    return fn(key64, mode, seed);
}

int32_t Vmr::eb(uint8_t* in, int32_t inLen, uint8_t* out, int32_t outLen)
{
    // If the lookup throws, fn stays uninitialised and the next call looks the name up again.
    static const auto fn = bind<Buffers>("_eb");
    return fn(in, inLen, out, outLen);
}

int32_t Vmr::db(uint8_t* in, int32_t inLen, uint8_t* out, int32_t outLen)
{
    static const auto fn = bind<Buffers>("_db");
    return fn(in, inLen, out, outLen);
}

int32_t Vmr::cob(uint8_t* in, int32_t inLen, uint8_t* out, int32_t outLen)
{
    static const auto fn = bind<Buffers>("_cob");
    return fn(in, inLen, out, outLen);
}

int32_t Vmr::dcob(uint8_t* in, int32_t inLen, uint8_t* out, int32_t outLen)
{
    static const auto fn = bind<Buffers>("_dcob");
    return fn(in, inLen, out, outLen);
}

int32_t Vmr::cci(int32_t c)
{
    static const auto fn = bind<int32_t (*)(int32_t)>("_cci");
    return fn(c);
}

int32_t Vmr::mt(int32_t seed, uint8_t* out)
{
    static const auto fn = bind<int32_t (*)(int32_t, uint8_t*)>("_mt");
    return fn(seed, out);
}
