// Every path that reads outside text, at 1, 4, 16 and 64 MiB of four kinds of text: line
// breaks only, quoted reply lines, one long line of armour characters, random printable
// characters. Time per pass as usual; the memory a path takes above its input is measured
// once per case in a child process (peak resident size, reset before the path runs):
// extra_MiB, and held_x = (the input's own copy + extra) / input bytes.
//
// Run: build/bin/linear_bench --benchmark_counters_tabular=true
#include "codec/EncDecMsg.h"
#include "codec/Extraction.h"
#include "codec/MailLayouts.h"
#include "codec/PlainMessageWindow.h"
#include "outside/Vmr.h"
#include "support/FileProc.h"
#include "support/StrProc.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <random>

namespace {

constexpr qsizetype MiB = 1024 * 1024;

// Large blocks come fresh from the system and go back to it when freed, so that no freed
// block of an earlier pass hides what a path takes.
[[maybe_unused]] const int FreshLargeBlocks = mallopt(M_MMAP_THRESHOLD, 64 * 1024);

enum Shape { LineBreaks, QuotedReply, LongLine, RandomPrintable };
const char* const ShapeNames[] = {"line breaks", "quoted reply", "one long line", "random"};

QByteArray Text(Shape shape, qsizetype size)
{
    QByteArray out;
    out.reserve(size);
    switch (shape) {
    case LineBreaks: out.fill('\n', size); break;
    case QuotedReply:
        while (out.size() < size)
            out += "> > On Sat, 12 Dec 2026, Anna wrote: the figures are in the report.\r\n";
        out.truncate(size);
        break;
    case LongLine:
        for (qsizetype i = 0; i < size; ++i)
            out += "AbCdEfGhIjKlMnOpQrStUvWxYz0123456789"[i % 36];
        break;
    case RandomPrintable: {
        std::mt19937 random(27);
        for (qsizetype i = 0; i < size; ++i)
            out += static_cast<char>(32 + random() % 95);
        break;
    }
    }
    return out;
}

long StatusKilobytes(const char* field)
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long kb = -1;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0)
            kb = std::atol(line + n);
    std::fclose(f);
    return kb;
}

// Bytes the path takes at its peak above what the process held before it: run once in a
// child, so that no earlier case's freed memory hides it. -1 when it cannot be measured.
double ExtraBytes(const std::function<void()>& path)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const long before = StatusKilobytes("VmRSS:");
        const int clear = open("/proc/self/clear_refs", O_WRONLY);
        const bool reset = clear >= 0 && write(clear, "5", 1) == 1; // peak := current
        if (clear >= 0)
            close(clear);
        path();
        const double extra = reset ? 1024.0 * (StatusKilobytes("VmHWM:") - before) : -1;
        (void)!write(fds[1], &extra, sizeof extra);
        _exit(0);
    }
    close(fds[1]);
    double extra = -1;
    if (child < 0 || read(fds[0], &extra, sizeof extra) != sizeof extra)
        extra = -1;
    close(fds[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return extra;
}

ArmourSet PlainArmour()
{
    ArmourSet armour{};
    for (int c = 0; c < 256; ++c)
        armour[c] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
                    || c == '.' || c == '!';
    return armour;
}

// A receiver with a key, for the whole decrypt command.
struct Receiver {
    MessageBuffers buffers;
    PlainMessageWindow window;
    Receiver()
    {
        Vmr::alb();
        window.keyEntry = QStringLiteral(
            "Anna \u00ab2026-01-05\u00bb Correct horse battery staple");
    }
};

Receiver& TheReceiver()
{
    static Receiver receiver;
    return receiver;
}

// One case: the path over one kind and size of text, with what it holds as its input.
void Measure(benchmark::State& state, qsizetype inputCopy, const std::function<void()>& path)
{
    const double size = static_cast<double>(state.range(1)) * MiB;
    const double extra = ExtraBytes(path);
    for (auto _ : state)
        path();
    state.SetBytesProcessed(state.iterations() * state.range(1) * MiB);
    state.counters["extra_MiB"] = extra / MiB;
    state.counters["held_x"] = (static_cast<double>(inputCopy) + extra) / size;
    state.SetLabel(ShapeNames[state.range(0)]);
}

Shape ShapeOf(const benchmark::State& state) { return static_cast<Shape>(state.range(0)); }

void BM_ClipboardLabel(benchmark::State& state)
{
    const QString text = QString::fromLatin1(Text(ShapeOf(state), state.range(1) * MiB));
    Measure(state, text.size() * 2, [&] { benchmark::DoNotOptimize(LengthWithCrLf(text)); });
}

// What velmora itself does to a loaded text file before the text box takes it.
void BM_LoadTextLineEnds(benchmark::State& state)
{
    const QByteArray file = Text(ShapeOf(state), state.range(1) * MiB);
    Measure(state, file.size(),
            [&] { benchmark::DoNotOptimize(WithoutCr(DecodeUserText(file)).size()); });
}

// The text box's text as messages and saved files carry it.
void BM_TextWithCrLf(benchmark::State& state)
{
    const QString text = QString::fromLatin1(Text(ShapeOf(state), state.range(1) * MiB));
    Measure(state, text.size() * 2, [&] { benchmark::DoNotOptimize(WithCrLf(text).size()); });
}

void BM_ClipboardTextToBytes(benchmark::State& state)
{
    const QString text = QString::fromLatin1(Text(ShapeOf(state), state.range(1) * MiB));
    Measure(state, text.size() * 2,
            [&] { benchmark::DoNotOptimize(ClipboardTextToBytes(text).size()); });
}

void BM_PlainScan(benchmark::State& state)
{
    const QByteArray text = Text(ShapeOf(state), state.range(1) * MiB);
    const ArmourSet armour = PlainArmour();
    Measure(state, text.size(),
            [&] { benchmark::DoNotOptimize(ScanForArmouredBlock(text, armour).size()); });
}

void BM_LayoutSearch(benchmark::State& state)
{
    const QByteArray text = Text(ShapeOf(state), state.range(1) * MiB);
    const ArmourSet armour = PlainArmour();
    Measure(state, text.size(),
            [&] { benchmark::DoNotOptimize(FindBlocksInMailLayouts(text, armour).size()); });
}

// The decrypt command on the clipboard's text, whole: no message in any of these.
void BM_DecryptClipboard(benchmark::State& state)
{
    Receiver& r = TheReceiver();
    const QString text = QString::fromLatin1(Text(ShapeOf(state), state.range(1) * MiB));
    Measure(state, text.size() * 2, [&] {
        if (DecryptClipboardMessage(r.window, r.buffers, text).ok())
            state.SkipWithError("a message was found in junk");
        r.buffers.ArmouredText.clear(); // what a refusal keeps is not the next pass's
    });
}

void Cases(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->MinTime(0.2);
    for (int shape = LineBreaks; shape <= RandomPrintable; ++shape)
        for (int mib : {1, 4, 16, 64})
            b->Args({shape, mib});
}

BENCHMARK(BM_ClipboardLabel)->Apply(Cases);
BENCHMARK(BM_LoadTextLineEnds)->Apply(Cases);
BENCHMARK(BM_TextWithCrLf)->Apply(Cases);
BENCHMARK(BM_ClipboardTextToBytes)->Apply(Cases);
BENCHMARK(BM_PlainScan)->Apply(Cases);
BENCHMARK(BM_LayoutSearch)->Apply(Cases);
BENCHMARK(BM_DecryptClipboard)->Apply(Cases);

} // namespace
