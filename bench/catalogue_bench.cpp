// Program texts: reading the shipped catalogue, and one lookup as every caption makes it.
#include "Catalogue.h"
#include "text/ProgramText.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string shippedCatalogue()
{
    // The catalogue is read as raw bytes, as the library would read it. If VMR_TEXT_DAT cannot be
    // opened, the string is empty, and every iteration then times only parse's EmptyFile return.
    std::ifstream in(VMR_TEXT_DAT, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void BM_ParseShippedCatalogue(benchmark::State& state)
{
    const std::string bytes = shippedCatalogue();
    for (auto _ : state) {
        // A new Catalogue in each iteration makes the timing include building and freeing the
        // whole map.
        kitelib::Catalogue catalogue;
        benchmark::DoNotOptimize(catalogue.parse(bytes.data(), bytes.size()));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ParseShippedCatalogue);

void BM_GetText(benchmark::State& state)
{
    // Any non-empty result from LoadProgramTextFrom is treated as a failure, and the benchmark is
    // skipped.
    if (!LoadProgramTextFrom(QStringLiteral(VMR_TEXT_DAT)).isEmpty()) {
        state.SkipWithError("catalogue not loaded");
        return;
    }
    // The registered arguments 0 and 1 run the lookups with LanguageIndex 0 and then 1.
    LanguageIndex = static_cast<int16_t>(state.range(0));
    const int numbers[] = {1, 24, 158, 340, 371};
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(GetText(numbers[i++ % 5]));
}
BENCHMARK(BM_GetText)->Arg(0)->Arg(1);

} // namespace
