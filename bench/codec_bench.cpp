// Encrypting and decrypting a message of the largest size through the program's own path:
// envelope from the text and files on disk, encryption, armour; then finding the block in
// mail text, unarmouring, decryption and the split.
#include "codec/EncDecMsg.h"
#include "codec/Extraction.h"
#include "codec/MailLayouts.h"
#include "codec/PlainMessageWindow.h"
#include "outside/Vmr.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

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
    MessageBuffers buffers;
    PlainMessageWindow sender;
    PlainMessageWindow receiver;
    QString mail;

    LargestMessage()
    {
        Vmr::alb();
        // Prose-like text and incompressible files: 400 + 3 x 34000 = 102400.
        QString text;
        while (text.size() < 400)
            text += QStringLiteral("The quarterly figures are attached. ");
        sender.shownText = text.left(400);
        for (int i = 0; i < 3; ++i) {
            sender.files[i] = folder.filePath(QStringLiteral("part%1.bin").arg(i));
            QFile f(sender.files[i]);
            f.open(QIODevice::WriteOnly);
            f.write(Noise(34000, 7u + static_cast<unsigned>(i)));
        }
        sender.keyEntry = receiver.keyEntry = QStringLiteral(
            "Anna \u00ab2026-01-05\u00bb Correct horse battery staple");
        sender.test.blnTest = true; // no success notice
        if (!BuildAndEncryptMessage(sender, buffers).ok())
            std::abort();
        mail = QString::fromLatin1("Dear Ben,\r\n\r\nhere are the figures.\r\n\r\n"
                                   + buffers.ArmouredText + "\r\n\r\n-- \r\nAnna\r\n");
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
    for (auto _ : state) {
        const int r = BuildAndEncryptMessage(m.sender, m.buffers).length;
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
    for (auto _ : state) {
        if (!DecryptClipboardMessage(m.receiver, m.buffers, m.mail).ok())
            state.SkipWithError("decryption failed");
    }
    state.SetBytesProcessed(state.iterations() * MaxMessageSize);
}
BENCHMARK(BM_DecryptLargestMessage)->Unit(benchmark::kMillisecond);

// The same message quoted by a mail program in a reply ("> " before every line, a word
// glued on above): the plain scan fails and the second search finds it.
void BM_DecryptLargestMessageQuotedInAReply(benchmark::State& state)
{
    LargestMessage& m = Message();
    QString reply = QStringLiteral("Thanks!\n\nOn Sat, 12 Dec 2026, Anna wrote:\n> Hi\n");
    for (const QString& line : m.mail.split(u'\n'))
        reply += QStringLiteral("> ") + line.chopped(line.endsWith(u'\r') ? 1 : 0) + u'\n';
    for (auto _ : state) {
        if (!DecryptClipboardMessage(m.receiver, m.buffers, reply).ok())
            state.SkipWithError("decryption failed");
    }
    state.SetBytesProcessed(state.iterations() * MaxMessageSize);
}
BENCHMARK(BM_DecryptLargestMessageQuotedInAReply)->Unit(benchmark::kMillisecond);

// A clipboard of 8 MB of binary junk: searched and refused.
void BM_RefuseEightMegabytesOfJunk(benchmark::State& state)
{
    LargestMessage& m = Message();
    const QString junk = QString::fromLatin1(Noise(8 * 1024 * 1024, 99));
    for (auto _ : state) {
        if (DecryptClipboardMessage(m.receiver, m.buffers, junk).ok())
            state.SkipWithError("junk was taken for a message");
    }
    state.SetBytesProcessed(state.iterations() * junk.size());
}
BENCHMARK(BM_RefuseEightMegabytesOfJunk)->Unit(benchmark::kMillisecond);

// What the second search adds to a refusal: its pass over the same 8 MB of junk.
void BM_SecondSearchOverEightMegabytesOfJunk(benchmark::State& state)
{
    ArmourSet armour{};
    for (int c = 0; c < 256; ++c)
        armour[c] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
                    || c == '.' || c == '!';
    const QByteArray junk = Noise(8 * 1024 * 1024, 99);
    for (auto _ : state)
        benchmark::DoNotOptimize(FindBlocksInMailLayouts(junk, armour));
    state.SetBytesProcessed(state.iterations() * junk.size());
}
BENCHMARK(BM_SecondSearchOverEightMegabytesOfJunk)->Unit(benchmark::kMillisecond);

} // namespace
