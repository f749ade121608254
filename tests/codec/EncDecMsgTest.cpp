// Sending and receiving through the real cipher library: the envelope built from the
// window's text and files, encrypted and armoured, embedded in mail text, found again,
// decrypted and split back into the window.
#include "CodecFixture.h"

#include "codec/EncDecMsg.h"
#include "codec/Envelope.h"
#include "codec/Extraction.h"
#include "codec/SizeText.h"
#include "crypt/CryptData.h"
#include "keys/KeyRules.h"
#include "outside/Vmr.h"
#include "support/Cp1252.h"
#include "text/ProgramText.h"

#include <QFile>
#include <QFileInfo>

#include <functional>
#include <map>
#include <set>

namespace {

// The break the mail template is written with, which MailAround rewrites.
const QString CrLf = QStringLiteral("\r\n");

// The mail a receiver copies: greeting, quoted earlier mail, the block, a signature, with
// every line break written as lineBreak.
QString MailAround(const QByteArray& armour, const QString& lineBreak)
{
    QString mail = QStringLiteral(
                       "Dear Ben,\r\n\r\n> Could you send the report?\r\n> Thanks, B.\r\n"
                       "\r\nHere it is:\r\n\r\n")
                   + QString::fromLatin1(armour)
                   + QStringLiteral("\r\n\r\n-- \r\nAnna Lind\r\nSt\u00e4dtische Werke\r\n");
    // Every CRLF goes through a marker that appears nowhere else in the mail, so only line breaks
    // are rewritten into lineBreak.
    mail.replace(CrLf, QStringLiteral("\x01"));
    mail.replace(QStringLiteral("\x01"), lineBreak);
    return mail;
}

// Encrypts an envelope through the library directly, not through the codec.
QByteArray ArmourDirectly(const QByteArray& envelope, const QString& key)
{
    // The key reaches the library as Windows-1252 bytes. Vmr::oi gets 1 and the envelope size
    // here, and 0, 0 in OpenDirectly.
    const QByteArray keyBytes = toCp1252(key);
    Vmr::oi(reinterpret_cast<const uint8_t*>(keyBytes.constData()), 1,
            static_cast<int32_t>(envelope.size()));
    QByteArray in = envelope;
    // The output areas are MessageWorkBufferSize bytes long and are cut to the length each call
    // returns.
    QByteArray cipher(MessageWorkBufferSize, '\0');
    const int32_t c = Vmr::eb(reinterpret_cast<uint8_t*>(in.data()),
                              static_cast<int32_t>(in.size()),
                              reinterpret_cast<uint8_t*>(cipher.data()), MessageWorkBufferSize);
    EXPECT_GT(c, 0);
    cipher.resize(c);
    cipher.append(5, '\0');
    QByteArray armour(MessageWorkBufferSize, '\0');
    const int32_t a = Vmr::cob(reinterpret_cast<uint8_t*>(cipher.data()), c,
                               reinterpret_cast<uint8_t*>(armour.data()), MessageWorkBufferSize);
    EXPECT_GT(a, 0);
    armour.resize(a);
    return armour;
}

// Opens armour through the library directly: the envelope it carries.
QByteArray OpenDirectly(const QByteArray& armour, const QString& key)
{
    const QByteArray keyBytes = toCp1252(key);
    Vmr::oi(reinterpret_cast<const uint8_t*>(keyBytes.constData()), 0, 0);
    QByteArray in = armour;
    QByteArray cipher(MessageWorkBufferSize, '\0');
    const int32_t c = Vmr::dcob(reinterpret_cast<uint8_t*>(in.data()),
                                static_cast<int32_t>(in.size()),
                                reinterpret_cast<uint8_t*>(cipher.data()), MessageWorkBufferSize);
    EXPECT_GT(c, 0);
    // std::max keeps resize from getting a negative length when Vmr::dcob fails; the EXPECT above
    // has already recorded that failure.
    cipher.resize(std::max(c, 0));
    QByteArray work;
    QByteArray envelope;
    // The last step goes through CryptData with a local work area, so the fixture's buffers are
    // not touched.
    EXPECT_GT(CryptData(work, cipher, envelope, key, false), 0);
    return envelope;
}

QString TooLargeText(const QString& first)
{
    // Builds the expected too-large message. "102,400 bytes" is how the English locale writes the
    // limit that the size tests below run up against.
    return first + CrLf + CrLf + GetText(57) + QStringLiteral(" 102,400 bytes (100 KB).");
}

} // namespace

class EncDecMsgTest : public SendReceiveTest {
protected:
    // Encrypts the sender's message; on success the only message is the armour notice.
    int Send()
    {
        // The length is the armour's length, or 0 or a negative code when nothing was armoured.
        const int r = Shown(BuildAndEncryptMessage(sender, buffers)).length;
        if (r > 0) {
            EXPECT_EQ(scripted->shown.size(), 1u);
            if (!scripted->shown.empty()) {
                EXPECT_EQ(scripted->shown[0].text, GetText(146));
                EXPECT_EQ(scripted->shown[0].title, GetText(147));
                EXPECT_EQ(scripted->shown[0].icon, MsgIcon::None);
            }
            // Cleared so that later checks see only their own messages.
            scripted->shown.clear();
        }
        return r;
    }

    bool Receive(const QString& clipboard)
    {
        // Converts the clipboard text into the bytes that DecryptArmouredText reads from
        // ArmouredText.
        buffers.ArmouredText = ClipboardTextToBytes(clipboard);
        return Shown(DecryptArmouredText(receiver, buffers)).ok();
    }

    void ExpectOnly(const QString& text, MsgIcon icon, const QString& title,
                    MsgButtons buttons = MsgButtons::Ok)
    {
        const ShownMessage m = OnlyMessage();
        EXPECT_EQ(m.text, text);
        EXPECT_EQ(m.icon, icon);
        EXPECT_EQ(m.buttons, buttons);
        EXPECT_EQ(m.title, title);
        scripted->shown.clear();
    }
};

TEST_F(EncDecMsgTest, CatalogueHoldsEveryTextTheCodecShows)
{
    // Every catalogue number the codec can show must have text in the current language.
    for (int n :
         {13,  14,  15,  41,  47,  48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  64,  76,
          82,  83,  84,  85,  86,  88,  92,  118, 146, 147, 148, 152, 155, 156, 157, 158, 159, 160,
          177, 178, 179, 213, 340, 341, 342, 356, 357, 358, 359, 370, 371, 400, 401, 404, 410, 441})
        EXPECT_FALSE(GetText(n).isEmpty()) << n;
}

TEST_F(EncDecMsgTest, TextAndZeroToThreeFilesSurviveMailTextOfEveryLineBreakConvention)
{
    const QByteArray contents[3] = {PatternBytes(1, 3), PatternBytes(7000, 4),
                                    PatternBytes(30000, 5)};
    const QString names[3] = {"one.bin", "Zwei \u00e4.txt", "three"};
    const QString text = PatternText(5000);
    // Sends with 0 to 3 files and reads each armour back under CRLF, LF and CR breaks.
    for (int count = 0; count <= 3; ++count) {
        sender.shownText = text;
        for (int i = 0; i < 3; ++i)
            sender.files[i] = i < count ? MakeFile(names[i], contents[i]) : QString();
        const int r = Send();
        ASSERT_GT(r, 0) << count;
        ASSERT_EQ(buffers.ArmouredText.size(), r);
        const QByteArray armour = buffers.ArmouredText;
        EXPECT_TRUE(armour.endsWith("\r\n"));
        for (const QString& lineBreak :
             {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r")}) {
            SCOPED_TRACE(testing::Message() << count << " files, break " << lineBreak.size());
            // A fresh receiver for each round, so slots left from an earlier round cannot pass as
            // this round's.
            receiver = PlainMessageWindow{};
            receiver.keyEntry = TestEntry;
            ASSERT_TRUE(Receive(MailAround(armour, lineBreak)));
            EXPECT_TRUE(scripted->shown.empty());
            EXPECT_EQ(receiver.shownText, text);
            for (int i = 0; i < 3; ++i) {
                // The receiver gets the bare file name, and its caption is FormatKilobytes of the
                // content size.
                EXPECT_EQ(receiver.files[i], i < count ? names[i] : QString());
                EXPECT_EQ(buffers.AttachedFileData[i], i < count ? contents[i] : QByteArray());
                EXPECT_EQ(receiver.sizes[i],
                          i < count ? FormatKilobytes(contents[i].size()) : QString());
                EXPECT_EQ(receiver.saveEnabled[i], i < count);
            }
        }
    }
}

TEST_F(EncDecMsgTest, LargestMessagesPassAndOneByteMoreIsRefused)
{
    // A text of the largest size alone.
    sender.shownText = PatternText(MaxMessageSize);
    ASSERT_GT(Send(), 0);
    ASSERT_TRUE(Receive(QString::fromLatin1(buffers.ArmouredText)));
    EXPECT_EQ(receiver.shownText, sender.shownText);

    // One character over the limit is refused with text 342 as the first line, under title 58.
    sender.shownText = PatternText(MaxMessageSize + 1);
    EXPECT_EQ(Shown(BuildAndEncryptMessage(sender, buffers)).length, 0);
    ExpectOnly(TooLargeText(GetText(342)), MsgIcon::Exclamation, GetText(58));

    // 100 characters of text and a file of 102300 bytes.
    sender.shownText = PatternText(100);
    const QByteArray content = PatternBytes(102300, 9);
    sender.files[0] = MakeFile("full.bin", content);
    ASSERT_GT(Send(), 0);
    ASSERT_TRUE(Receive(QString::fromLatin1(buffers.ArmouredText)));
    EXPECT_EQ(buffers.AttachedFileData[0], content);

    // 100 characters of text plus 102,301 file bytes makes 102,401, one byte over. The refusal
    // names that total.
    sender.files[0] = MakeFile("over.bin", PatternBytes(102301, 9));
    EXPECT_EQ(Shown(BuildAndEncryptMessage(sender, buffers)).length, 0);
    ExpectOnly(TooLargeText(GetText(341) + QStringLiteral(": 102,401 bytes (101 KB)")),
               MsgIcon::Exclamation, GetText(58));

    // Three files that fill the limit with the text.
    sender.shownText = PatternText(400);
    const QByteArray parts[3] = {PatternBytes(34000, 1), PatternBytes(34000, 2),
                                 PatternBytes(34000, 3)};
    for (int i = 0; i < 3; ++i)
        sender.files[i] = MakeFile(QStringLiteral("part%1").arg(i), parts[i]);
    ASSERT_GT(Send(), 0);
    ASSERT_TRUE(Receive(QString::fromLatin1(buffers.ArmouredText)));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(buffers.AttachedFileData[i], parts[i]);
}

TEST_F(EncDecMsgTest, EnvelopeHoldsSlotFilesInOrderWithoutFolderOrBlanks)
{
    sender.shownText = QStringLiteral("Hi");
    sender.files[1] = QStringLiteral("  ") + MakeFile("a.txt", "xyz") + QStringLiteral("  ");
    ASSERT_GT(Send(), 0);
    // The envelope holds the text's length, a tab and the text, then for each filled slot its
    // name, a tab, its byte count, a tab, its bytes and a tab. So "Hi" with a.txt holding xyz
    // gives "2\tHia.txt\t3\txyz\t". The path's folder and blanks are gone.
    EXPECT_EQ(OpenDirectly(buffers.ArmouredText, TestCipherKey()),
              QByteArray("2\tHia.txt\t3\txyz\t"));

    sender.shownText = QStringLiteral("Tab\there\r\nbreak");
    sender.files = {QString(), QString(), MakeFile("b", "1")};
    ASSERT_GT(Send(), 0);
    EXPECT_EQ(OpenDirectly(buffers.ArmouredText, TestCipherKey()),
              QByteArray("15\tTab\there\r\nbreakb\t1\t1\t"));
    const QByteArray first = buffers.ArmouredText;
    ASSERT_GT(Send(), 0);
    EXPECT_EQ(buffers.ArmouredText, first); // same key and envelope: the same armour
}

TEST_F(EncDecMsgTest, EachBuildFailureShowsItsMessageAndEncryptsNothing)
{
    const QString missing = folder->filePath("missing.txt");
    const QString empty = MakeFile("empty.txt", {});
    const QString big = MakeFile("big.bin", PatternBytes(MaxMessageSize + 1));
    const QString small = MakeFile("small.txt", "abc");
    struct Case {
        const char* name;
        QString text;
        std::array<QString, 3> files;
        QString message;
        QString title;
    } cases[] = {
        {"missing file", "Hi", {missing, "", ""}, missing + " " + GetText(177), GetText(51)},
        {"empty file",
         "Hi",
         {"", empty, ""},
         empty + " " + GetText(118) + "  " + GetText(178),
         GetText(51)},
        {"nothing to encrypt", "", {"", "", ""}, GetText(340), GetText(51)},
        {"only a too large file", "", {big, "", ""}, GetText(340), GetText(51)},
        {"too large before a missing file",
         "Hi",
         {big, small, missing},
         missing + " " + GetText(177),
         GetText(51)},
        {"too large after a readable one",
         "Hi",
         {small, big, ""},
         TooLargeText(GetText(341) + ": 102,406 bytes (101 KB)"),
         GetText(58)},
    };
    // The cases fix the order of checks. A missing or empty file is reported before any size
    // problem, and a too-large file alone gives the same text 340 as an empty message. The size
    // total counts text and files: 3 + 102,401 + 2 = 102,406. ArmouredText must keep "unchanged"
    // in every case.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        sender.shownText = c.text;
        sender.files = c.files;
        buffers.ArmouredText = "unchanged";
        EXPECT_EQ(Shown(BuildAndEncryptMessage(sender, buffers)).length, 0);
        ExpectOnly(c.message, MsgIcon::Exclamation, c.title);
        EXPECT_EQ(buffers.ArmouredText, QByteArray("unchanged"));
    }
}

TEST_F(EncDecMsgTest, UnreadableFileReportsTheSystemError)
{
    // Root reads through permissions, so a write-only kernel file stands in when present.
    QString path;
    for (const char* candidate : {"/sys/bus/cpu/uevent", "/sys/bus/pci/rescan"}) {
        QFile probe(candidate);
        // A candidate counts when it is a non-empty regular file that cannot be opened or yields
        // no bytes.
        if (QFileInfo(candidate).isFile() && QFileInfo(candidate).size() > 0
            && (!probe.open(QIODevice::ReadOnly) || probe.read(16).isEmpty())) {
            path = candidate;
            break;
        }
    }
    if (path.isEmpty()) {
        path = MakeFile("locked.txt", "secret");
        // Clears every permission bit. If the file still opens, as it does for root, the test is
        // skipped.
        QFile::setPermissions(path, QFileDevice::Permissions());
        QFile probe(path);
        if (probe.open(QIODevice::ReadOnly))
            GTEST_SKIP() << "every file is readable here";
    }
    QByteArray out = "kept";
    const QString err = ReadFileBytes(path, out);
    EXPECT_FALSE(err.isEmpty());
    // A path that does not exist gives the fixed text "File not found".
    EXPECT_EQ(ReadFileBytes(folder->filePath("none"), out), "File not found");

    sender.shownText = "Hi";
    sender.files[0] = path;
    EXPECT_EQ(Shown(BuildAndEncryptMessage(sender, buffers)).length, 0);
    // A read error is shown without icon or title: text 179, the path and the system's error.
    ExpectOnly(GetText(179) + " " + path + ": " + err, MsgIcon::None, QString());
}

TEST_F(EncDecMsgTest, CharactersOutsideWindows1252AreRefusedAndNamed)
{
    struct Case {
        QString text;
        QString named;
    } cases[] = {
        {QString::fromUtf16(u"Price 5 \u20ac, caf\u00e9 \u0141\u00f3d\u017a"),
         QString::fromUtf16(u"\u0141 (U+0141)")},
        {QStringLiteral("smile ") + QString::fromUcs4(U"\U0001F600") + "!",
         QString::fromUcs4(U"\U0001F600") + " (U+1F600)"},
        {QString::fromUtf16(u"zero\u200bwidth"), "U+200B"},   // invisible: named by its code alone
        {QString::fromUtf16(u"bell \u0007\u0080"), "U+0080"}, // C0 controls are Windows-1252
    };
    // Each text is refused at its first character outside Windows-1252. In the first case the euro
    // sign and é pass, and Ł is named with its code point. Visible characters are shown together
    // with their code, while invisible ones are shown by code alone.
    for (auto& c : cases) {
        sender.shownText = c.text;
        EXPECT_EQ(Shown(BuildAndEncryptMessage(sender, buffers)).length, 0);
        ExpectOnly(GetText(400).arg(c.named), MsgIcon::Exclamation, GetText(51));
    }

    // The euro sign, é, Š and the bell all map to Windows-1252, so this refusal comes from the
    // file name, with text 404.
    sender.shownText = QString::fromUtf16(u"Fine: \u20ac \u00e9 \u0160 \u0007");
    const QString name = QString::fromUtf16(u"\u65e5\u672c.txt");
    sender.files[0] = MakeFile(name, "abc");
    EXPECT_EQ(Shown(BuildAndEncryptMessage(sender, buffers)).length, 0);
    ExpectOnly(GetText(404).arg(name), MsgIcon::Exclamation, GetText(51));

    // A tab would end the name inside the envelope: refused, even for a slot filled by hand.
    sender.files[0] = MakeFile("a\tb.txt", "abc");
    EXPECT_EQ(Shown(BuildAndEncryptMessage(sender, buffers)).length, 0);
    ExpectOnly(GetText(410).arg(QStringLiteral("a\tb.txt"), QStringLiteral("U+0009")),
               MsgIcon::Exclamation, GetText(51));

    // With the slot cleared, the same text passes and survives the round trip.
    sender.files[0].clear();
    ASSERT_GT(Send(), 0);
    ASSERT_TRUE(Receive(QString::fromLatin1(buffers.ArmouredText)));
    EXPECT_EQ(receiver.shownText, sender.shownText);
}

TEST_F(EncDecMsgTest, AnEntryWithoutAKeyIsRefused)
{
    sender.shownText = "Hi";
    // Only the name and the bracketed part remain before the blanks, so the entry holds no key.
    // Both directions answer with text 401 under title 13, not with a message about the clipboard
    // content.
    sender.keyEntry = QStringLiteral("Anna \u00ab2026-01-05\u00bb   ");
    EXPECT_EQ(Shown(BuildAndEncryptMessage(sender, buffers)).length, 0);
    ExpectOnly(GetText(401), MsgIcon::Exclamation, GetText(13));

    receiver.keyEntry = sender.keyEntry;
    EXPECT_FALSE(Receive(QString(400, u'A')));
    ExpectOnly(GetText(401), MsgIcon::Exclamation, GetText(13));
}

TEST_F(EncDecMsgTest, MessageMadeThroughTheLibraryDirectlyIsReadBack)
{
    // The text length 11 covers "Hello\tthere", so the tab inside the text does not end it. The
    // file's NUL, tab, CR and 0xFF bytes come through because the count gives their extent.
    const QByteArray envelope = QByteArray("11\tHello\tthere") + "x.bin\t4\t"
                                + QByteArray("\0\t\r\xff", 4) + "\t";
    const QByteArray armour = ArmourDirectly(envelope, TestCipherKey());
    ASSERT_TRUE(Receive(MailAround(armour, "\n")));
    EXPECT_EQ(receiver.shownText, "Hello\tthere");
    EXPECT_EQ(receiver.files[0], "x.bin");
    EXPECT_EQ(buffers.AttachedFileData[0], QByteArray("\0\t\r\xff", 4));
}

TEST_F(EncDecMsgTest, IncompleteOrHostileEnvelopesAreRefusedWithTheirCode)
{
    struct Case {
        QByteArray envelope;
        bool ok;
        int code; // shown after text 160 when not ok
        bool textShown;
        QString text;
        QString slot0;
    } cases[] = {
        {"2\tHi\t", true, 0, true, "Hi", ""},
        {"5\tHi", false, 1, true, "Hi", ""},
        {"Hi there, no tab", false, -1, false, "", ""},
        {"-5\tHi\t", false, -1, false, "", ""},
        {"x\tHi\t", false, -1, false, "", ""},
        {"2\tHi../../.bashrc\t-1\tabc\t", false, 2, true, "Hi", "_.bashrc"},
        {"2\tHi..\\..\\evil.exe\t3\tabc\t", true, 0, true, "Hi", "evil.exe"},
        {QByteArray("2\tHib\x01\x07.txt\t1\tz\t"), true, 0, true, "Hi", "b__.txt"},
        {"2\tHia\t99999999999\tabc", false, 2, true, "Hi", "a"},
    };
    // Code -1 marks an envelope without a usable leading length, and the shown text is then left
    // as it was. Code 1 follows a text length beyond the envelope's end, and code 2 follows a bad
    // file length. In both of those the text is still shown. File names lose folder parts, and
    // control characters become underscores: "b\x01\x07.txt" gives "b__.txt".
    for (auto& c : cases) {
        SCOPED_TRACE(c.envelope.constData());
        receiver = PlainMessageWindow{};
        receiver.keyEntry = TestEntry;
        receiver.shownText = "before";
        receiver.test.strTestErrMsg = "before";
        // Going through ArmourDirectly lets envelopes that the codec would never build reach the
        // decoder.
        const bool ok = Receive(QString::fromLatin1(ArmourDirectly(c.envelope, TestCipherKey())));
        EXPECT_EQ(ok, c.ok);
        if (!c.ok) {
            const QString message = GetText(160) + " " + QString::number(c.code);
            ExpectOnly(message, MsgIcon::Exclamation, GetText(13));
            // The refusal text is also stored in strTestErrMsg, where the self-test reads it.
            EXPECT_EQ(receiver.test.strTestErrMsg, message);
        } else {
            EXPECT_TRUE(scripted->shown.empty());
        }
        EXPECT_EQ(receiver.shownText, c.textShown ? c.text : QString("before"));
        EXPECT_EQ(receiver.files[0], c.slot0);
    }
}

TEST_F(EncDecMsgTest, ANewMessageReplacesTheSlotsOfTheLastButAFailedOneKeepsThem)
{
    sender.shownText = "with files";
    sender.files = {MakeFile("a", "AAA"), MakeFile("b", "BBB"), QString()};
    ASSERT_GT(Send(), 0);
    ASSERT_TRUE(Receive(QString::fromLatin1(buffers.ArmouredText)));
    ASSERT_EQ(receiver.files[1], "b");

    // A failed decryption (no block) leaves the earlier message whole.
    EXPECT_FALSE(Receive(QString(400, u' ')
                         + QStringLiteral("just some words, no message here. ").repeated(20)));
    ExpectOnly(GetText(152), MsgIcon::Exclamation, GetText(51));
    EXPECT_EQ(receiver.test.strTestErrMsg, GetText(152));
    EXPECT_EQ(receiver.files[1], "b");
    EXPECT_EQ(buffers.AttachedFileData[1], QByteArray("BBB"));

    // A text-only message empties them: no earlier file passes for one of this message.
    sender.shownText = "text only";
    sender.files = {};
    ASSERT_GT(Send(), 0);
    ASSERT_TRUE(Receive(QString::fromLatin1(buffers.ArmouredText)));
    EXPECT_EQ(receiver.shownText, "text only");
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(receiver.files[i].isEmpty());
        EXPECT_TRUE(buffers.AttachedFileData[i].isEmpty());
        EXPECT_FALSE(receiver.saveEnabled[i]);
    }
}

TEST_F(EncDecMsgTest, AWrongKeyAsksToCheckTheKeyAndTheCopyInBothLanguages)
{
    // Messages of every size; an empty text needs a file to be a message at all.
    const struct {
        qsizetype textLength;
        QByteArray file;
    } messages[] = {{0, "abc"}, {40, {}}, {1000, {}}, {100000, {}}};
    const QString wrongKeys[] = {
        QStringLiteral("Ben \u00ab2026-02-01\u00bb An entirely different key text"),
        QStringLiteral("Carl \u00ab2026-03-01\u00bb Correct horse battery stapler"),
        QStringLiteral("Dora \u00ab2026-04-01\u00bb 0123456789 abcdefghij"),
        QStringLiteral("Emil \u00ab2026-05-01\u00bb Qwertz uiop\u00fc asdfghjkl\u00f6"),
        QStringLiteral("Fina \u00ab2026-06-01\u00bb ZZZZ ZZZZ ZZZZ ZZZZ"),
        QStringLiteral("Gert \u00ab2026-07-01\u00bb correct horse battery staple!"),
    };
    for (const auto& message : messages) {
        sender.shownText = PatternText(message.textLength);
        sender.files = {};
        if (!message.file.isEmpty())
            sender.files[0] = MakeFile(QStringLiteral("a.txt"), message.file);
        ASSERT_GT(Send(), 0) << message.textLength;
        const QString armour = QString::fromLatin1(buffers.ArmouredText);
        // Every wrong key, in both languages, shows text 158, stores text 159, and leaves the text
        // and slot 0 untouched.
        for (int16_t language : {LanguageEnglish, LanguageGerman}) {
            LanguageIndex = language;
            for (const QString& wrongKey : wrongKeys) {
                SCOPED_TRACE(testing::Message() << message.textLength << " characters, language "
                                                << language << ", " << wrongKey.toStdString());
                receiver = PlainMessageWindow{};
                receiver.keyEntry = wrongKey;
                receiver.shownText = "before";
                EXPECT_FALSE(Receive(armour));
                ExpectOnly(GetText(158), MsgIcon::Exclamation, GetText(13));
                EXPECT_EQ(receiver.test.strTestErrMsg, GetText(159));
                EXPECT_EQ(receiver.shownText, "before");
                EXPECT_TRUE(receiver.files[0].isEmpty());
            }
        }
        // The language goes back to English, and the right key must still read the same armour.
        // This shows that the refusals came from the key, not from damaged armour.
        LanguageIndex = LanguageEnglish;
        receiver = PlainMessageWindow{};
        receiver.keyEntry = TestEntry;
        ASSERT_TRUE(Receive(armour)) << message.textLength;
        EXPECT_EQ(receiver.shownText, sender.shownText);
        EXPECT_EQ(buffers.AttachedFileData[0], message.file);
        EXPECT_TRUE(scripted->shown.empty());
    }
}

TEST_F(EncDecMsgTest, AnyClipboardContentEndsInAMessage)
{
    // Three mebibytes of bytes of every value, read as Latin-1.
    QByteArray junk = PatternBytes(3 * 1024 * 1024, 77);
    struct Case {
        const char* name;
        QString clipboard;
        int text;
        int title;
    } cases[] = {
        {"megabytes of armour characters", QString(6 * 1024 * 1024, u'Q'), 76, 13},
        {"armour lines of a megabyte",
         QStringLiteral("AbCdEfGhIjKlMnOpQrStUvWxYz0123456789.!Ab\r\n").repeated(25000), 76, 13},
        {"binary junk", QString::fromLatin1(junk), 152, 51},
        {"nothing", QString(), 152, 51},
        {"only line breaks", QString(1000, u'\n'), 152, 51},
        {"prose", QStringLiteral("Nothing to see here, just words. ").repeated(100), 152, 51},
    };
    // Long runs of armour characters give text 76 under title 13. Everything else gives text 152
    // under title 51.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        receiver.shownText = "before";
        EXPECT_FALSE(Receive(c.clipboard));
        ExpectOnly(GetText(c.text), MsgIcon::Exclamation, GetText(c.title));
        EXPECT_EQ(receiver.test.strTestErrMsg, GetText(c.text));
        EXPECT_EQ(receiver.shownText, "before");
        if (c.text == 152) { // where nothing was found, the text stays, trimmed
            QByteArray trimmed = ClipboardTextToBytes(c.clipboard);
            TrimControlChars(trimmed);
            EXPECT_EQ(buffers.ArmouredText, trimmed);
        }
    }
}

TEST_F(EncDecMsgTest, ArmourOfNoMessageIsRefusedWhateverItsLength)
{
    // Runs of armour characters that are no message, of every length modulo 4: a damaged
    // or incomplete copy, whatever its trailer happens to say.
    for (int length : {300, 301, 302, 303, 4000, 150000}) {
        SCOPED_TRACE(length);
        receiver.shownText = "before";
        // "Ab1." is repeated and then cut to length, so the lengths leave remainders 0 to 3 modulo
        // 4. For 301 characters, 76 repeats make 304, which are cut to 301.
        EXPECT_FALSE(Receive(QStringLiteral("Ab1.").repeated(length / 4 + 1).left(length)));
        ExpectOnly(GetText(158), MsgIcon::Exclamation, GetText(13));
        EXPECT_EQ(receiver.test.strTestErrMsg, GetText(159));
        EXPECT_EQ(receiver.shownText, "before");
    }
}

TEST_F(EncDecMsgTest, ATextTheBoxRefusesIsShownCutTo10240Characters)
{
    sender.shownText = PatternText(20000);
    ASSERT_GT(Send(), 0);
    // The plain window refuses the full text, so what it finally shows is the first 10,240
    // characters.
    receiver.refuseLongText = true;
    ASSERT_TRUE(Receive(QString::fromLatin1(buffers.ArmouredText)));
    EXPECT_EQ(receiver.shownText, sender.shownText.left(10240));
}

TEST_F(EncDecMsgTest, SelfTestRoundUsesItsKeyAndReportsIntoTheTestWindow)
{
    const QString randomKey = QStringLiteral("Qwerty uiop asdf ghjkl zxcv");
    sender.test.blnTest = true;
    sender.shownText = "round text";
    // The envelope is built by hand and goes straight to EncryptAndArmour under the key made from
    // randomKey, bypassing the window's key box.
    buffers.EnvelopeText = EnvelopeStart("round text");
    EnvelopeFinish(buffers.EnvelopeText);
    ASSERT_GT(
        Shown(EncryptAndArmour(buffers, ExtendedReducedKey(randomKey).borrowed(), sender.test))
            .length,
        0);
    EXPECT_TRUE(scripted->shown.empty()); // no notice during a test

    receiver.test.blnTest = true;
    receiver.test.strRandomKey = randomKey;
    // In a self-test strRandomKey decides the key, so this entry is never used. The armour is
    // found after a sentence, and decrypt mode 1 is selected.
    receiver.keyEntry = QStringLiteral("a key box entry that is not used");
    ASSERT_TRUE(
        Receive(QStringLiteral("Sentence one.\r\n") + QString::fromLatin1(buffers.ArmouredText)));
    EXPECT_EQ(receiver.test.strTestText2, "round text");
    EXPECT_EQ(receiver.decryptModeSelected, 1);
    EXPECT_TRUE(scripted->shown.empty());
}

TEST_F(EncDecMsgTest, EncryptionFailureIsShownAndStoredForTheSelfTest)
{
    // An empty envelope is refused by the library: reported, nothing armoured.
    buffers.EnvelopeText.clear();
    SelfTestLink test;
    // The library refuses an empty envelope: text 359 is shown and also stored for the self-test.
    EXPECT_EQ(Shown(EncryptAndArmour(buffers, TestCipherKey(), test)).length, 0);
    ExpectOnly(GetText(359), MsgIcon::Exclamation, GetText(13));
    EXPECT_EQ(test.strTestErrMsg, GetText(359));

    // A key of the wrong length makes the result length CryptOtherFailure, with text 357.
    buffers.EnvelopeText = "2\tHi\t";
    EXPECT_EQ(Shown(EncryptAndArmour(buffers, QStringLiteral("short key"), test)).length,
              CryptOtherFailure);
    ExpectOnly(GetText(357), MsgIcon::Exclamation, GetText(13));
}

// Whatever a message command ends with, nothing of the message or its key waits in the
// buffers or in the cipher library for the next one; the window's copies and the armour stay.
TEST_F(EncDecMsgTest, EveryMessageCommandLeavesNoKeyOrPlaintextBehind)
{
    sender.shownText = QStringLiteral("Meet at the north gate");
    sender.files[0] = MakeFile("plan.txt", "route and times");
    const QString randomKey = QStringLiteral("Qwerty uiop asdf ghjkl zxcv");
    const struct {
        const char* what;
        std::function<bool()> command;
    } cases[] = {
        {"encrypt", [&] { return BuildAndEncryptMessage(sender, buffers).ok(); }},
        {"decrypt",
         [&] {
             // What the window shows stays.
             return Receive(QString::fromLatin1(buffers.ArmouredText))
                    && receiver.shownText == sender.shownText
                    && buffers.AttachedFileData[0] == "route and times";
         }},
        {"decrypt under a wrong key",
         [&] {
             receiver.keyEntry = QStringLiteral("Anna \u00ab2026-01-05\u00bb Wrong horse");
             const bool ok = Receive(QString::fromLatin1(buffers.ArmouredText));
             receiver.keyEntry = TestEntry;
             return !ok;
         }},
        {"a refused encryption",
         [&] {
             sender.files[1] = QStringLiteral("/no/such/file");
             const bool refused = !BuildAndEncryptMessage(sender, buffers).ok();
             sender.files[1].clear();
             return refused;
         }},
        {"self-test encrypt",
         [&] {
             buffers.EnvelopeText = EnvelopeStart("round text");
             EnvelopeFinish(buffers.EnvelopeText);
             sender.test.blnTest = true;
             const bool ok = EncryptAndArmour(buffers, ExtendedReducedKey(randomKey).borrowed(),
                                              sender.test)
                                 .ok();
             sender.test.blnTest = false;
             return ok;
         }},
        {"self-test decrypt",
         [&] {
             receiver.test.blnTest = true;
             receiver.test.strRandomKey = randomKey;
             const bool ok = DecryptArmouredText(receiver, buffers).ok();
             // Resets the link so the receiver leaves self-test mode.
             receiver.test = SelfTestLink();
             return ok;
         }},
    };
    // The cases run in this order and depend on one another. Decrypt reads the armour made by
    // encrypt, and self-test decrypt reads the armour from self-test encrypt. After each case the
    // work buffers must be empty while the armour stays.
    for (const auto& c : cases) {
        ASSERT_TRUE(c.command()) << c.what;
        scripted->shown.clear();
        EXPECT_TRUE(buffers.MessageWorkBuffer.isEmpty()) << c.what;
        EXPECT_TRUE(buffers.EnvelopeText.isEmpty()) << c.what;
        EXPECT_TRUE(buffers.DecryptedEnvelope.isEmpty()) << c.what;
        EXPECT_TRUE(buffers.FileReadBuffer.isEmpty()) << c.what;
        // The key's armour alphabet is the library's last key-derived state to go.
        EXPECT_FALSE(IsArmourCharacter('A').has_value()) << c.what;
        EXPECT_FALSE(buffers.ArmouredText.isEmpty()) << c.what;
    }
}

// A fresh process, in which no key set-up has run: the armour test is an internal fault,
// whose message the program shows before it ends.
TEST(IsArmourCharacterDeathTest, WithoutAnAlphabetThereIsNoAnswerAndTheProgramEnds)
{
    // The threadsafe style re-executes this test binary for the statement, which gives the child a
    // library with no key set-up. The child reports through exit code 0 or 1, and only 0 passes.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CodecTest::LoadLibraryAndCatalogue();
            const MessageResult fault = NoArmourAlphabet();
            const bool right = !IsArmourCharacter('A').has_value() && fault.endsProgram
                               && !fault.ok() && fault.message.text == GetText(148)
                               && fault.message.icon == MsgIcon::None
                               && fault.message.title.isEmpty() && !GetText(148).isEmpty();
            std::exit(right ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
