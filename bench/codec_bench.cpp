// Encrypting and decrypting a message of the largest size through the program's own path:
// envelope from the text and files on disk, encryption, armour; then finding the block in
// mail text, unarmouring, decryption and the split.
#include "crypt/MessageBuffers.h"
#include "codec/EncDecMsg.h"
#include "codec/Extraction.h"
#include "outside/Vmr.h"
#include "platform/ScriptedDesktop.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

class BenchWindow : public MessageWindow {
public:
    SelfTestLink test;
    QString shown;
    std::array<QString, 3> paths;
    SelfTestLink& selfTest() override { return test; }
    QString text() const override { return shown; }
    bool setText(const QString& t) override { shown = t; return true; }
    QString slotText(int slot) const override { return paths[slot]; }
    void setSlotText(int slot, const QString& t) override { paths[slot] = t; }
    void showSlotSize(int, const QString&) override {}
    void clearReceivedSlot(int slot) override { paths[slot].clear(); }
    QString selectedKeyEntry() const override
    {
        return QStringLiteral("Anna \u00ab2026-01-05\u00bb Correct horse battery staple");
    }
    void selectDecryptMode() override {}
};

QByteArray Noise(qsizetype n, unsigned x)
{
    QByteArray out(n, '\0');
    for (qsizetype i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        out[i] = static_cast<char>(x >> 16);
    }
    return out;
}

struct LargestMessage {
    QTemporaryDir folder;
    BenchWindow sender;
    BenchWindow receiver;
    QByteArray mail;

    LargestMessage()
    {
        Vmr::alb();
        // Prose-like text and incompressible files: 400 + 3 x 34000 = 102400.
        QString text;
        while (text.size() < 400)
            text += QStringLiteral("The quarterly figures are attached. ");
        sender.shown = text.left(400);
        for (int i = 0; i < 3; ++i) {
            sender.paths[i] = folder.filePath(QStringLiteral("part%1.bin").arg(i));
            QFile f(sender.paths[i]);
            f.open(QIODevice::WriteOnly);
            f.write(Noise(34000, 7u + static_cast<unsigned>(i)));
        }
        sender.test.blnTest = true;  // no success notice
        ScriptedDesktop quiet;
        if (BuildAndEncryptMessage(sender) <= 0)
            std::abort();
        mail = "Dear Ben,\r\n\r\nhere are the figures.\r\n\r\n" + ArmouredText + "\r\n\r\n-- \r\nAnna\r\n";
    }
};

LargestMessage& Message()
{
    static LargestMessage message;
    return message;
}

void BM_EncryptLargestMessage(benchmark::State& state)
{
    LargestMessage& m = Message();
    ScriptedDesktop quiet;
    for (auto _ : state) {
        const int r = BuildAndEncryptMessage(m.sender);
        if (r <= 0)
            state.SkipWithError("encryption failed");
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(state.iterations() * MaxMessageSize);
}
BENCHMARK(BM_EncryptLargestMessage)->Unit(benchmark::kMillisecond);

void BM_DecryptLargestMessage(benchmark::State& state)
{
    LargestMessage& m = Message();
    ScriptedDesktop quiet;
    for (auto _ : state) {
        ArmouredText = m.mail;
        if (!DecryptClipboardMessage(m.receiver))
            state.SkipWithError("decryption failed");
    }
    state.SetBytesProcessed(state.iterations() * MaxMessageSize);
}
BENCHMARK(BM_DecryptLargestMessage)->Unit(benchmark::kMillisecond);

// A clipboard of 8 MB of binary junk: searched and refused.
void BM_RefuseEightMegabytesOfJunk(benchmark::State& state)
{
    LargestMessage& m = Message();
    ScriptedDesktop quiet;
    const QByteArray junk = Noise(8 * 1024 * 1024, 99);
    for (auto _ : state) {
        ArmouredText = junk;
        if (DecryptClipboardMessage(m.receiver))
            state.SkipWithError("junk was taken for a message");
    }
    state.SetBytesProcessed(state.iterations() * junk.size());
}
BENCHMARK(BM_RefuseEightMegabytesOfJunk)->Unit(benchmark::kMillisecond);

} // namespace
