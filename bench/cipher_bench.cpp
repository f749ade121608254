// Throughput of the cipher library's two directions, as the program uses them
// (key set-up + encrypt + armour; key set-up + unarmour + decrypt), beside the
// machine's MD5 speed: the format hashes several bytes per payload byte.
//
// Each cipher run is followed by two reference digests of the same plaintext, OpenSSL's
// MD5 (the speed of the users' own tools) and the library's own. All three are timed on
// the thread's CPU clock, so the counters vs_OpenSSL_MD5 and vs_own_MD5 (cipher
// throughput over digest throughput) compare runs that met the same load on a shared
// machine. The reported time is the cipher run's alone.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "Md5.h"
#include "vmr.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes RandomData(size_t n)
{
    // The fixed seed gives every run and every size the same bytes. TextData uses seed 2, so its
    // word choice follows a different sequence.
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
    // Whole words are appended until there are at least n bytes, and resize then cuts to exactly
    // n. The last word may therefore be split, for example in the middle of "\r\n".
    while (s.size() < n)
        s += words[rng() % std::size(words)];
    s.resize(n);
    return Bytes(s.begin(), s.end());
}

Bytes Key()
{
    Bytes k(64);
    // The key is 64 bytes of 'A' to 'Z' repeating: k[25] is 'Z' and k[26] is 'A' again.
    for (size_t i = 0; i < k.size(); ++i)
        k[i] = uint8_t('A' + i % 26);
    return k;
}

double ThreadSeconds()
{
    timespec now{};
    // CLOCK_THREAD_CPUTIME_ID counts only this thread's CPU time. Time when other processes on the
    // machine hold the CPU is left out of all three measurements.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void OpenSslMd5Digest(const Bytes& data, uint8_t digest[16])
{
    // Fetched once: the lookup is not part of hashing.
    static EVP_MD* const md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
    // Aborting makes sure a failed fetch or digest cannot show up as an impossibly fast reference
    // time.
    if (md5 == nullptr || EVP_Digest(data.data(), data.size(), digest, nullptr, md5, nullptr) != 1)
        std::abort();
}

// Times one cipher run, then both reference digests of its plaintext.
class PairedTiming {
public:
    template <typename Run>
    void Time(benchmark::State& state, const Bytes& plain, Run run)
    {
        // The cipher run is measured first, then OpenSSL's digest, then the library's. Each
        // interval runs from the end of the previous one, so one ThreadSeconds call closes one
        // span and opens the next.
        const double start = ThreadSeconds();
        run();
        const double ran = ThreadSeconds();
        uint8_t digest[16];
        OpenSslMd5Digest(plain, digest);
        benchmark::DoNotOptimize(digest);
        const double openssl = ThreadSeconds();
        vmr::Md5Digest(plain.data(), plain.size(), digest);
        benchmark::DoNotOptimize(digest);
        const double own = ThreadSeconds();
        // Under UseManualTime this value is the iteration's reported time, so the two digests
        // never appear in it.
        state.SetIterationTime(ran - start);
        cipher_ += ran - start;
        openssl_ += openssl - ran;
        own_ += own - openssl;
    }
    void Report(benchmark::State& state, size_t bytes) const
    {
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
        // With no cipher time recorded, the ratios would divide by zero, so only bytes processed
        // are reported.
        if (cipher_ <= 0)
            return;
        // Digest seconds over cipher seconds for the same plaintext equal cipher throughput over
        // digest throughput. For example, with 2 ms of cipher and 1 ms of OpenSSL MD5 in total,
        // the counter is 0.5: the cipher runs at half MD5's speed.
        state.counters["vs_OpenSSL_MD5"] = openssl_ / cipher_;
        state.counters["vs_own_MD5"] = own_ / cipher_;
    }

private:
    double cipher_ = 0, openssl_ = 0, own_ = 0;
};

struct Prepared {
    Bytes plain, key, armoured;
};

// This builds the armoured text once, outside any timing, with the same call sequence as Encrypt's
// run, so that Decrypt has valid input.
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
    PairedTiming timing;
    for (auto _ : state) {
        timing.Time(state, plain, [&] {
            // The key set-up is inside the timed run, as in the program's own use.
            vmr_oi(key.data(), 1, int32_t(plain.size()));
            const int32_t n = vmr_eb(in.data(), int32_t(in.size()), cipher.data(),
                                     int32_t(cipher.size()) - 5);
            const int32_t chars = vmr_cob(cipher.data(), n, text.data(), int32_t(text.size()));
            benchmark::DoNotOptimize(chars);
        });
    }
    timing.Report(state, plain.size());
}

void Decrypt(benchmark::State& state, const Bytes& plain)
{
    vmr_alb();
    const Prepared p = Prepare(plain);
    // text is the working copy that the loop refreshes. p.armoured stays untouched as the source
    // for each refresh.
    Bytes key = p.key, text = p.armoured, cipher(p.armoured.size()), out(plain.size() + 30000);
    PairedTiming timing;
    for (auto _ : state) {
        // Both calls change their input; the fresh copy is not part of the run.
        std::copy(p.armoured.begin(), p.armoured.end(), text.begin());
        int32_t r = 0;
        timing.Time(state, plain, [&] {
            vmr_oi(key.data(), 0, 0);
            const int32_t n = vmr_dcob(text.data(), int32_t(text.size()), cipher.data(),
                                       int32_t(cipher.size()));
            vmr_oi(key.data(), 1, 1);
            r = vmr_db(cipher.data(), n, out.data(), int32_t(out.size()));
        });
        // The check runs after the timed span. A wrong length or wrong bytes stop the benchmark
        // with an error instead of reporting a speed.
        if (r != int32_t(plain.size()) || !std::equal(plain.begin(), plain.end(), out.begin())) {
            state.SkipWithError("decryption failed");
            break;
        }
    }
    timing.Report(state, plain.size());
}

void Armour(benchmark::State& state, const Bytes& data)
{
    vmr_alb();
    Bytes key = Key(), in = data, text(data.size() * 3 / 2 + 1000);
    in.resize(data.size() + 5);
    vmr_oi(key.data(), 0, 0);
    // Armour is timed on the benchmark's own clock and has no paired digests.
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

void OpenSslMd5(benchmark::State& state, const Bytes& data)
{
    uint8_t digest[16];
    for (auto _ : state) {
        OpenSslMd5Digest(data, digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void Register()
{
    // There are three sizes; 10240 gives the suffix "/10KiB".
    for (size_t size : {size_t(1024), size_t(10240), size_t(102400)}) {
        const std::string suffix = "/" + std::to_string(size / 1024) + "KiB";
        const Bytes text = TextData(size), random = RandomData(size);
        // Each direction is registered once for text and once for random data. UseManualTime makes
        // SetIterationTime the reported time.
        for (auto* direction : {&Encrypt, &Decrypt}) {
            const std::string name = direction == &Encrypt ? "Encrypt" : "Decrypt";
            benchmark::RegisterBenchmark((name + "/text" + suffix).c_str(), direction, text)
                ->UseManualTime();
            benchmark::RegisterBenchmark((name + "/random" + suffix).c_str(), direction, random)
                ->UseManualTime();
        }
        // Armour is run only on random data.
        benchmark::RegisterBenchmark(("Armour" + suffix).c_str(), Armour, random);
    }
    benchmark::RegisterBenchmark("Md5/100KiB", Md5, RandomData(102400));
    benchmark::RegisterBenchmark("Md5/256B", Md5, RandomData(256));
    benchmark::RegisterBenchmark("OpenSslMd5/100KiB", OpenSslMd5, RandomData(102400));
}

// The namespace-scope initializer calls Register during static initialization. The names are built
// at run time from the sizes, so the BENCHMARK macro cannot be used.
const bool registered = (Register(), true);

} // namespace
