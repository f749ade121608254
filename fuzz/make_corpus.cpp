// Writes the fuzz targets' seed corpus from the program's own output: messages encrypted
// and armoured under the fuzz key, keyfile plaintexts, parameters files and catalogues.
//   fuzz_make_corpus <corpus folder> <catalogue file>
#include "FuzzSupport.h"
#include "codec/Envelope.h"
#include "keys/KeyRules.h"
#include "keys/KeyfileText.h"
#include "shell/ParametersFile.h"
#include "support/Cp1252.h"
#include "vmr.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

// Root folder for the whole corpus, taken from the first command-line argument; main sets it
// before the first write, because every path is built from it.
QString corpus;

// Each fuzz target gets a subfolder named after it, and mkpath also creates the corpus root
// itself. A failed open or a short write stops the run through fuzz::check, so no corpus file is
// ever left half-written.
void write(const QString& target, const QString& name, const QByteArray& data)
{
    QDir().mkpath(corpus + u'/' + target);
    QFile f(corpus + u'/' + target + u'/' + name);
    fuzz::check(f.open(QIODevice::WriteOnly) && f.write(data) == data.size(), "write");
}

// The 64 fuzz key bytes; main checks them against the key the program derives from fuzz::KeyPhrase
// before anything is encrypted.
QByteArray key() { return QByteArray(fuzz::CipherKey, 64); }

QByteArray encrypt(const QByteArray& plain, const QByteArray& k, int32_t seed)
{
    // The calls take non-const pointers, so they get these copies, and data() detaches them from
    // the caller's arrays.
    QByteArray in = plain, cipherKey = k;
    // fuzz::EncryptRoom gives the output size for this plaintext length; the call returns the
    // length actually used, and left(r) trims the output to it.
    QByteArray out(fuzz::EncryptRoom(plain.size()), '\0');
    vmr_oi(reinterpret_cast<uint8_t*>(cipherKey.data()), 1, seed);
    const int32_t r = vmr_eb(reinterpret_cast<uint8_t*>(in.data()), int32_t(in.size()),
                             reinterpret_cast<uint8_t*>(out.data()), int32_t(out.size()));
    fuzz::check(r > 0, "_eb", r);
    return out.left(r);
}

// Armours right after its encryption, as the program does.
QByteArray armour(QByteArray ciphertext)
{
    // The call is told the true length n, but the buffer gets five spare bytes after it, the same
    // padding fuzz_roundtrip adds before its own armouring.
    const qsizetype n = ciphertext.size();
    ciphertext.resize(n + 5);
    QByteArray out(fuzz::WorkBufferSize, '\0');
    const int32_t r = vmr_cob(reinterpret_cast<uint8_t*>(ciphertext.data()), int32_t(n),
                              reinterpret_cast<uint8_t*>(out.data()), int32_t(out.size()));
    fuzz::check(r > 0, "_cob", r);
    return out.left(r);
}

QByteArray message(const QByteArray& text, const QList<QPair<QByteArray, QByteArray>>& files)
{
    // The envelope calls run in a fixed order: start with the text, append each file as a name and
    // content pair, then finish.
    QByteArray envelope = EnvelopeStart(text);
    for (const auto& [name, content] : files)
        EnvelopeAppendFile(envelope, name, content);
    EnvelopeFinish(envelope);
    return envelope;
}

// Picks words in a scrambled but repeatable order and ends every eleventh word with CR LF instead
// of a blank. For "alpha beta gamma delta", i = 0, 1, 2, 3 gives indexes 0, 3, 2 and (21+1)%4 = 2,
// so the output is alpha, delta, gamma, gamma. left(n) cuts the result to exactly n bytes.
QByteArray words(int n, const char* vocabulary)
{
    QByteArray s;
    const QList<QByteArray> list = QByteArray(vocabulary).split(' ');
    for (int i = 0; s.size() < n; ++i)
        s += list[(i * 7 + i / 3) % list.size()] + (i % 11 == 10 ? "\r\n" : " ");
    return s.left(n);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <corpus folder> <catalogue file>\n", argv[0]);
        return 2;
    }
    corpus = QString::fromLocal8Bit(argv[1]);
    // Ensures the corpus ciphertexts are made with the very key the program would derive from the
    // fuzz phrase.
    fuzz::check(toCp1252(ExtendedReducedKey(QString::fromLatin1(fuzz::KeyPhrase)).borrowed()) == key(),
                "the fuzz key is not the program's key for its phrase");
    fuzz::check(vmr_alb() == 1, "_alb");

    const QByteArray hi = message("Hi", {});
    const QByteArray letter = message(
        words(900, "dear friend the meeting is on tuesday at noon bring the papers"),
        {{"notes.txt", words(400, "alpha beta gamma delta")},
         {"data.bin", QByteArray("\x00\x01\x02\xff\xfe\t\r\n", 8)}});
    const QByteArray twoBlocks = message(words(9000, "one two three four five six seven"), {});

    int i = 0;
    for (const QByteArray& m : {hi, letter, twoBlocks}) {
        // The seed is the message length. Files are numbered from 1 in message order.
        const QByteArray c = encrypt(m, key(), int32_t(m.size()));
        const QByteArray a = armour(c);
        const QString n = QString::number(++i);
        write("cipher", "ciphertext-" + n, c);
        write("cipher", "armoured-" + n, a);

        write("clipboard", "alone-" + n, a);
        write("clipboard", "in-mail-" + n,
              "Hello Anna,\r\n\r\nhere it is:\r\n\r\n" + a
                  + "\r\nRegards, Ben\r\n-- \r\nsent by mail\r\n");
        // The same armour with LF line ends and leading blanks and a tab, to reach the
        // unarmouring's whitespace handling.
        QByteArray unix = a;
        unix.replace("\r\n", "\n");
        write("clipboard", "lf-only-" + n, "  \t" + unix);
    }

    // Round trips: key, seed (little-endian), plaintext.
    auto roundTrip = [](const QByteArray& k, int32_t seed, const QByteArray& plain) {
        // Builds the record layout fuzz_roundtrip reads: 64 key bytes, then the seed's four bytes
        // as stored in memory, then the plaintext.
        QByteArray record = k;
        record.append(reinterpret_cast<const char*>(&seed), 4);
        return record + plain;
    };
    write("roundtrip", "message", roundTrip(key(), int32_t(letter.size()), letter));
    write("roundtrip", "repetitive",
          roundTrip(toCp1252(ExtendedReducedKey(u"ab").borrowed()), 3, QByteArray(7000, 'x')));
    write("roundtrip", "one-byte", roundTrip(QByteArray(64, '\xff'), 1, "z"));
    // Seed 0 reaches fuzz_roundtrip's branch where the receiver also uses seed 0.
    write("roundtrip", "seed-zero", roundTrip(QByteArray(64, '\0'), 0, words(300, "zero seed")));

    const std::vector<ListEntry> list = {
        {QStringLiteral("anna@example.org \u00ab12-03-2026\u00bb Correct horse battery staple"),
         2461112},
        {QStringLiteral(
             "Team \u00e9t\u00e9 \u00ab1-1-2020\u00bb K\u00dcHLSCHRANK-SCHL\u00dcSSEL 42"),
         2458850},
        {QStringLiteral("no date marks at all"), -5}};
    write("keyfile", "three", KeyListPlaintext(list));
    write("keyfile", "one", KeyListPlaintext({list[0]}));
    // Only the first 70 bytes of the stored list, so the list is cut off partway through.
    write("keyfile", "damaged", KeyListPlaintext(list).left(70));

    write("parameters", "english",
          formatParametersFile("/home/anna/.local/share/Velmora/vmr.dat", 0));
    write("parameters", "german",
          formatParametersFile(QStringLiteral("/home/j\u00fcrgen/Schl\u00fcssel/vmr.dat"), 1));
    // Written by hand rather than by formatParametersFile, with no quotes and a CR LF ending.
    write("parameters", "unquoted", "/tmp/keys.dat,1\r\n");

    QFile catalogue(QString::fromLocal8Bit(argv[2]));
    fuzz::check(catalogue.open(QIODevice::ReadOnly), "catalogue");
    // split drops the '\n' characters, so the loop adds them back. Whole lines are copied until
    // the head reaches at least 3000 bytes.
    const QList<QByteArray> lines = catalogue.readAll().split('\n');
    QByteArray head;
    for (qsizetype k = 0; k < lines.size() && head.size() < 3000; ++k)
        head += lines[k] + '\n';
    write("catalogue", "head", head);
    write("catalogue", "small",
          "# two languages\r\n1 EN Yes\r\n1 DE Ja\r\n316 * Velmora\r\n13 EN Error\\nsee \\\\ "
          "here\r\n");
    std::printf("corpus written to %s\n", argv[1]);
    return 0;
}
