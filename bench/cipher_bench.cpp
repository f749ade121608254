// Throughput of the cipher library's two directions, as the program uses them
// (key set-up + encrypt + armour; key set-up + unarmour + decrypt), beside the
// machine's MD5 speed: the format hashes several bytes per payload byte.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "Md5.h"
#include "vmr.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes RandomData(size_t n)
{
    std::mt19937 rng(1);
    Bytes b(n);
    for (auto& x : b)
        x = uint8_t(rng());
    return b;
}

Bytes TextData(size_t n)
{
    static const char* const words[] = {"the ",    "letter ", "arrives ", "tomorrow ", "and ",
                                        "we ",     "meet ",   "at ",      "noon\r\n",  "please ",
                                        "bring ",  "papers ", "signed ",  "by ",       "Orlan ",
                                        "before ", "Friday. "};
    std::mt19937 rng(2);
    std::string s;
    while (s.size() < n)
        s += words[rng() % std::size(words)];
    s.resize(n);
    return Bytes(s.begin(), s.end());
}

Bytes Key()
{
    Bytes k(64);
    for (size_t i = 0; i < k.size(); ++i)
        k[i] = uint8_t('A' + i % 26);
    return k;
}

struct Prepared {
    Bytes plain, key, armoured;
};

Prepared Prepare(const Bytes& plain)
{
    Prepared p{plain, Key(), {}};
    Bytes in = plain, cipher(plain.size() * 2 + 1000), text(plain.size() * 3 + 2000);
    vmr_oi(p.key.data(), 1, int32_t(plain.size()));
    const int32_t n = vmr_eb(in.data(), int32_t(in.size()), cipher.data(),
                             int32_t(cipher.size()) - 5);
    const int32_t chars = vmr_cob(cipher.data(), n, text.data(), int32_t(text.size()));
    p.armoured.assign(text.begin(), text.begin() + chars);
    return p;
}

void Encrypt(benchmark::State& state, const Bytes& plain)
{
    vmr_alb();
    Bytes key = Key(), in = plain, cipher(plain.size() * 2 + 1000), text(plain.size() * 3 + 2000);
    for (auto _ : state) {
        vmr_oi(key.data(), 1, int32_t(plain.size()));
        const int32_t n = vmr_eb(in.data(), int32_t(in.size()), cipher.data(),
                                 int32_t(cipher.size()) - 5);
        const int32_t chars = vmr_cob(cipher.data(), n, text.data(), int32_t(text.size()));
        benchmark::DoNotOptimize(chars);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(plain.size()));
}

void Decrypt(benchmark::State& state, const Bytes& plain)
{
    vmr_alb();
    const Prepared p = Prepare(plain);
    Bytes key = p.key, text, cipher(p.armoured.size()), out(plain.size() + 30000);
    for (auto _ : state) {
        text = p.armoured; // both calls change their input
        vmr_oi(key.data(), 0, 0);
        const int32_t n = vmr_dcob(text.data(), int32_t(text.size()), cipher.data(),
                                   int32_t(cipher.size()));
        vmr_oi(key.data(), 1, 1);
        const int32_t r = vmr_db(cipher.data(), n, out.data(), int32_t(out.size()));
        if (r != int32_t(plain.size()))
            state.SkipWithError("decryption failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(plain.size()));
}

void Armour(benchmark::State& state, const Bytes& data)
{
    vmr_alb();
    Bytes key = Key(), in = data, text(data.size() * 3 / 2 + 1000);
    in.resize(data.size() + 5);
    vmr_oi(key.data(), 0, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            vmr_cob(in.data(), int32_t(data.size()), text.data(), int32_t(text.size())));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void Md5(benchmark::State& state, const Bytes& data)
{
    uint8_t digest[16];
    for (auto _ : state) {
        vmr::Md5Digest(data.data(), data.size(), digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void Register()
{
    for (size_t size : {size_t(1024), size_t(10240), size_t(102400)}) {
        const std::string suffix = "/" + std::to_string(size / 1024) + "KiB";
        const Bytes text = TextData(size), random = RandomData(size);
        benchmark::RegisterBenchmark(("Encrypt/text" + suffix).c_str(), Encrypt, text);
        benchmark::RegisterBenchmark(("Encrypt/random" + suffix).c_str(), Encrypt, random);
        benchmark::RegisterBenchmark(("Decrypt/text" + suffix).c_str(), Decrypt, text);
        benchmark::RegisterBenchmark(("Decrypt/random" + suffix).c_str(), Decrypt, random);
        benchmark::RegisterBenchmark(("Armour" + suffix).c_str(), Armour, random);
    }
    benchmark::RegisterBenchmark("Md5/100KiB", Md5, RandomData(102400));
    benchmark::RegisterBenchmark("Md5/256B", Md5, RandomData(256));
}

const bool registered = (Register(), true);

} // namespace
