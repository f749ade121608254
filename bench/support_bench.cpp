// Costs of the support routines on the largest message the program handles (100 KiB).
#include "crypt/MessageBuffers.h"
#include "outside/DigestLib.h"
#include "support/AtomicFile.h"
#include "support/Cp1252.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Byte i is (i·31 + 7) mod 256, so i = 0 gives 7 and i = 1 gives 38; since 31 is odd, every 256
// consecutive bytes hold each value exactly once.
QByteArray sampleBytes()
{
    QByteArray bytes(MaxMessageSize, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 31 + 7) & 0xFF);
    return bytes;
}

void BM_FromCp1252(benchmark::State& state)
{
    const QByteArray bytes = sampleBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(fromCp1252(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_FromCp1252);

void BM_ToCp1252(benchmark::State& state)
{
    // The text comes from decoding the sample, so each pass encodes it back; bytes processed
    // counts characters, not encoded bytes.
    const QString text = fromCp1252(sampleBytes());
    for (auto _ : state)
        benchmark::DoNotOptimize(toCp1252(text));
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ToCp1252);

void BM_FirstNonCp1252(benchmark::State& state)
{
    // Same decoded sample as the encoding case, so the two compare on one input.
    const QString text = fromCp1252(sampleBytes());
    for (auto _ : state)
        benchmark::DoNotOptimize(firstNonCp1252(text));
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_FirstNonCp1252);

void BM_Md5ThroughTheLibrary(benchmark::State& state)
{
    const QByteArray bytes = sampleBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(DigestLib::md5(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_Md5ThroughTheLibrary);

// Dominated by the flush to disk that keeps a crash from losing the old file.
void BM_WriteFileAtomically(benchmark::State& state)
{
    // The temporary folder and the file in it are removed when the benchmark returns.
    QTemporaryDir dir;
    const QString path = dir.filePath("vmr.dat");
    const QByteArray bytes = sampleBytes();
    // Every pass writes the same path, so all but the first replace the file the previous pass
    // left.
    for (auto _ : state)
        benchmark::DoNotOptimize(writeFileAtomically(path, bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_WriteFileAtomically)->Unit(benchmark::kMillisecond);

} // namespace
