// velmora-cli as a user or a mail program runs it: a separate process reading standard
// input and writing standard output, checked against the window's codec in this process.
#include "CliFixture.h"

#include "codec/EncDecMsg.h"
#include "keys/KeyRules.h"
#include "keys/KeyfileCrypt.h"
#include "shell/ParametersFile.h"
#include "support/Cp1252.h"
#include "support/DatePr2.h"
#include "text/ProgramText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The window's text box gives CR LF breaks, while the CLI reads and prints LF, so expected window
// text is built with this.
const QString CrLf = QStringLiteral("\r\n");

// Every printable Windows-1252 character, with tabs and line breaks between them.
QString EveryPrintableCharacter()
{
    QByteArray bytes;
    for (int b = 32; b < 256; ++b) {
        // The five codes Windows-1252 leaves undefined are skipped, as is 127.
        const bool undefined = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
        if (b != 127 && !undefined)
            bytes += char(b);
        // A line feed follows codes 40, 120 and 200 and a tab follows 80, 160 and 240, so the text
        // has several lines, each holding a tab.
        if (b % 40 == 0)
            bytes += b % 80 == 0 ? "\t" : "\n";
    }
    // Adds a line that starts with a tab and ends the text with a line feed.
    return fromCp1252(bytes) + QStringLiteral("\n\tlast line\n");
}

} // namespace

// For 0 to 3 attached files, a window message decrypts in the CLI to the same text with LF breaks
// in UTF-8, and each file is saved with its name and bytes.
TEST_F(CliTest, WindowMessagesWithZeroToThreeFilesDecryptInTheTerminal)
{
    const QString text = EveryPrintableCharacter();
    const QString names[3] = {"one.bin", QStringLiteral("Gr\u00fc\u00dfe \u00fc.txt"), "three"};
    // PatternBytes(2048, 9) below is reported as 2,048 bytes, so these files have 1, 7000 and
    // 30000 bytes.
    const QByteArray contents[3] = {PatternBytes(1, 3), PatternBytes(7000, 4),
                                    PatternBytes(30000, 5)};
    for (int count = 0; count <= 3; ++count) {
        SCOPED_TRACE(count);
        window.shownText = QString(text).replace(u'\n', CrLf); // as the text box gives it
        for (int i = 0; i < 3; ++i)
            window.files[i] = i < count ? MakeFile(names[i], contents[i]) : QString();
        // The mail as a terminal mail program pipes it: greeting, block, signature, LF breaks.
        const QByteArray mail = QStringLiteral("Hallo Ben, grüß dich.\n\n").toUtf8()
                                + Lf(WindowArmour())
                                + QStringLiteral("\n-- \nAnna Lind\n").toUtf8();
        // Each round saves into its own folder, so the count below sees only this round's files.
        const QString saveTo = QDir(work).filePath(QString::number(count));
        QDir().mkpath(saveTo);
        const CliRun run = Run({"decrypt", "--key-file", keyFile, "--save-to", saveTo}, mail);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        // Only the decrypted text comes out: no greeting or signature from the mail around the
        // armour.
        EXPECT_EQ(run.out, text.toUtf8());
        // QDir::count includes . and .., hence the 2 subtracted.
        EXPECT_EQ(QDir(saveTo).count() - 2, uint(count));
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(ReadFile(QDir(saveTo).filePath(names[i])), contents[i]) << i;
    }
}

// The CLI's encryption of a text and its files must equal the window's armour with LF breaks, and
// the window must decrypt it back to the same text, names and bytes.
TEST_F(CliTest, TerminalMessagesAreTheWindowsByteForByteAndDecryptInIt)
{
    const QString text = EveryPrintableCharacter();
    const QString names[3] = {QStringLiteral("\u00fcber.txt"), "b.bin", "c"};
    const QByteArray contents[3] = {PatternBytes(300, 6), PatternBytes(1, 7),
                                    PatternBytes(20000, 8)};
    for (int count = 0; count <= 3; ++count) {
        SCOPED_TRACE(count);
        QStringList args = {"encrypt", "--key-file", keyFile};
        for (int i = 0; i < 3; ++i) {
            window.files[i] = i < count ? MakeFile(names[i], contents[i]) : QString();
            if (i < count)
                args << "--attach" << window.files[i];
        }
        // CR LF on the input reads as LF does.
        const CliRun run = Run(args,
                               (count % 2 ? QString(text).replace(u'\n', CrLf) : text).toUtf8());
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        // The window's text gets CR LF as its text box would, whether the CLI read LF (even
        // counts) or CR LF (odd counts).
        window.shownText = QString(text).replace(u'\n', CrLf);
        EXPECT_EQ(run.out, Lf(WindowArmour()));

        // A separate window receives the CLI's output with the test key entry, as another user's
        // program would.
        PlainMessageWindow receiver;
        receiver.keyEntry = TestEntry;
        ASSERT_TRUE(DecryptClipboardMessage(receiver, buffers, QString::fromLatin1(run.out)).ok());
        EXPECT_EQ(receiver.shownText, window.shownText);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(receiver.files[i], names[i]);
            EXPECT_EQ(buffers.AttachedFileData[i], contents[i]);
        }
    }
}

TEST_F(CliTest, InputThatIsNotUtf8IsReadAsWindows1252AndCrBreaksAsLf)
{
    // Bytes 0xFC 0xDF are not valid UTF-8, so the input is read as Windows-1252 and returns as ü
    // and ß in UTF-8; the e is written \x65 because a plain e after \xdf would join that hex
    // escape. The lone CR and the CR LF each become one LF.
    const CliRun sent = Run({"encrypt", "--key-file", keyFile}, "Gr\xfc\xdf\x65\rzwei\r\n");
    ASSERT_EQ(sent.status, 0) << sent.err.toStdString();
    const CliRun received = Run({"decrypt", "--key-file", keyFile}, sent.out);
    EXPECT_EQ(received.out, QStringLiteral("Gr\u00fc\u00dfe\nzwei\n").toUtf8());
}

// Neither the arrow U+2192 nor the two CJK characters of the file name exist in Windows-1252, so
// both the text and the attached file's name are refused.
TEST_F(CliTest, TextsAndNamesOutsideWindows1252AreRefusedAndNothingIsWritten)
{
    const QString out = QDir(work).filePath("out.txt");
    const QString arrow = QStringLiteral("Price \u2192 5");
    ExpectFailure(Run({"encrypt", "--key-file", keyFile, "--out", out}, arrow.toUtf8()),
                  NonCp1252Message(arrow, 6));
    const QString name = QStringLiteral("\u65e5\u672c.txt");
    const QString attached = MakeFile(name, "data");
    ExpectFailure(Run({"encrypt", "--key-file", keyFile, "--attach", attached, "--out", out}, "Hi"),
                  GetText(404).arg(name));
}

TEST_F(CliTest, AWrongKeyReadsAsAWrongKey)
{
    const QString otherKey = MakeFile("other.txt", "Another key entirely, not Anna's\n");
    window.files[0] = MakeFile("a.txt", "abc");
    // The same message has to come for texts of 13, 1000 and 90000 characters, each sent with one
    // attached file.
    for (const qsizetype length : {13, 1000, 90000}) {
        SCOPED_TRACE(length);
        window.shownText = PatternText(length);
        ExpectFailure(Run({"decrypt", "--key-file", otherKey, "--save-to", work}, WindowArmour()),
                      GetText(158));
    }
}

TEST_F(CliTest, KeysAreChosenFromTheKeyListByNameOrUniquePrefix)
{
    window.shownText = QStringLiteral("Hi Anna");
    const QByteArray armour = WindowArmour();
    // The exact name, another case, a short prefix and a prefix reaching into the « part all pick
    // Anna; the first run also shows that a master key ending in a line feed is accepted.
    for (const QString& name : {QStringLiteral("Anna"), QStringLiteral("anna"),
                                QStringLiteral("An"), QStringLiteral("Anna \u00ab2026")}) {
        const CliRun run = Run({"decrypt", "--key", name, "--keyfile", keyfile}, armour,
                               MasterKey.toUtf8() + "\n");
        EXPECT_EQ(run.status, 0) << name.toStdString() << run.err.toStdString();
        EXPECT_EQ(run.out, "Hi Anna");
    }
    // "Bernd" is a whole name and a prefix of "Bernhard": the whole name wins.
    EXPECT_EQ(
        Run({"encrypt", "--key", "Bernd", "--keyfile", keyfile}, "x", MasterKey.toUtf8()).status,
        0);
    // Bern is a prefix of both Bernd and Bernhard and the whole name of neither, so the error
    // lists both entries.
    const CliRun ambiguous = Run({"encrypt", "--key", "Bern", "--keyfile", keyfile}, "x",
                                 MasterKey.toUtf8());
    ExpectFailure(ambiguous,
                  QStringLiteral("Bernd \u00ab2026-02-01\u00bb\nBernhard \u00ab2026-03-01\u00bb"));
    // otherkey is part of Bernd's key, as the next test shows; the list of candidates must not
    // reveal it.
    EXPECT_FALSE(ambiguous.err.contains("otherkey"));
    // A name that matches no entry fails with a message that names it.
    ExpectFailure(Run({"encrypt", "--key", "Carla", "--keyfile", keyfile}, "x", MasterKey.toUtf8()),
                  GetText(475).arg("Carla"));
}

TEST_F(CliTest, KeysListsNamesDatesAndChecksumsButNeverAKey)
{
    const CliRun run = Run({"keys", "--keyfile", keyfile}, {}, MasterKey.toUtf8());
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // Tab-separated name, date and two values worked out here in this process; the exact
    // comparison leaves no room for any key in the output.
    const QString expected = QStringLiteral("Anna\t2026-01-05\t%1\t%2\n")
                                 .arg(KeyDateText(2461046))
                                 .arg(KeyChecksum(ReducedKey(EntryKey(TestEntry))))
                             + QStringLiteral("Bernd\t2026-02-01\t%1\t%2\n")
                                   .arg(KeyDateText(2461070))
                                   .arg(KeyChecksum(ReducedKey(u"otherkeyotherkeyother")))
                             + QStringLiteral("Bernhard\t2026-03-01\t%1\t%2\n")
                                   .arg(KeyDateText(2461100))
                                   .arg(KeyChecksum(ReducedKey(u"thirdkeythirdkeythird")));
    EXPECT_EQ(QString::fromUtf8(run.out), expected);
}

TEST_F(CliTest, KeyListFailuresGiveTheWindowsMessages)
{
    const QString missing = folder->filePath("none/vmr.dat");
    ExpectFailure(Run({"keys", "--keyfile", missing}, {}, MasterKey.toUtf8()),
                  GetText(353) + u'\n' + missing + u'\n' + GetText(354));
    // Which check a wrong master key fails varies; the message around it does not.
    const CliRun wrongMaster = Run({"keys", "--keyfile", keyfile}, {},
                                   QByteArray("a wrong master key, long enough"));
    // Only the text before the varying reason, with its two spaces, and the line after it are
    // checked.
    ExpectFailure(wrongMaster, GetText(71) + QStringLiteral("  "));
    EXPECT_TRUE(wrongMaster.err.contains(u'\n' + GetText(72))) << wrongMaster.err.toStdString();
    // The five-character master key "short" gets its own message, unlike the long wrong one above.
    ExpectFailure(Run({"encrypt", "--key", "Anna", "--keyfile", keyfile}, "x", QByteArray("short")),
                  GetText(469).arg(GetText(124)));
    // Without a terminal and without --master-key-fd there is nobody to ask.
    ExpectFailure(Run({"keys", "--keyfile", keyfile}), GetText(474));
    // Never from the environment: a variable of that name is not read.
    ExpectFailure(Run({"keys", "--keyfile", keyfile}, {}, {}, {{"VELMORA_MASTER_KEY", MasterKey}}),
                  GetText(474));
}

// For each output in turn only that file exists, holding "old"; the run must refuse and write
// neither output, and with --force both are written.
TEST_F(CliTest, ExistingFilesAreReplacedOnlyWithForce)
{
    window.shownText = QStringLiteral("new text");
    window.files[0] = MakeFile("report.txt", "new report");
    const QByteArray armour = WindowArmour();
    const QString saved = QDir(work).filePath("report.txt");
    const QString out = QDir(work).filePath("text.txt");
    for (const QString& existing : {saved, out}) {
        SCOPED_TRACE(existing.toStdString());
        QFile::remove(saved);
        QFile::remove(out);
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
        f.close();
        const QStringList args = {"decrypt", "--key-file", keyFile, "--save-to",
                                  work,      "--out",      out};
        const CliRun refused = Run(args, armour);
        EXPECT_EQ(refused.status, 1);
        EXPECT_TRUE(refused.err.contains(GetText(471).arg(existing))) << refused.err.toStdString();
        // The text goes to --out, so standard output has to stay empty.
        EXPECT_TRUE(refused.out.isEmpty());
        EXPECT_EQ(QDir(work).count() - 2, 1u); // the other file was not written either
        EXPECT_EQ(ReadFile(existing), "old");

        const CliRun forced = Run(QStringList(args) << "--force", armour);
        EXPECT_EQ(forced.status, 0) << forced.err.toStdString();
        EXPECT_EQ(ReadFile(saved), "new report");
        EXPECT_EQ(ReadFile(out), "new text");
        EXPECT_TRUE(forced.out.isEmpty());
    }
}

TEST_F(CliTest, WithoutSaveToReceivedFilesAreListedNotSaved)
{
    window.shownText = QStringLiteral("see attached");
    window.files[1] = MakeFile("plan.pdf", PatternBytes(2048, 9));
    const CliRun run = Run({"decrypt", "--key-file", keyFile}, WindowArmour());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "see attached");
    EXPECT_TRUE(run.err.contains(GetText(478).arg("plan.pdf", "2,048 bytes")))
        << run.err.toStdString();
}

TEST_F(CliTest, UsageErrorsEndWithStatusTwoAndTheSynopsis)
{
    // In order: no arguments, an unknown command, encrypt with no key, two key sources, --save-to
    // on encrypt, --key-file with no value, the refused --master-key, zero rounds and a fourth
    // --attach.
    const QList<QStringList> cases = {
        {},
        {"frobnicate"},
        {"encrypt"},
        {"encrypt", "--key-file", keyFile, "--key", "Anna"},
        {"encrypt", "--key-file", keyFile, "--save-to", work},
        {"decrypt", "--key-file"},
        {"keys", "--master-key", "secret"},
        {"selftest", "--rounds", "0"},
        {"encrypt", "--key-file", keyFile, "--attach", "a", "--attach", "b", "--attach", "c",
         "--attach", "d"},
    };
    for (const QStringList& args : cases) {
        const CliRun run = Run(args, "text");
        EXPECT_EQ(run.status, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains("Usage: velmora-cli encrypt")) << args.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    // The refused --master-key also gets a message that names the option.
    EXPECT_TRUE(
        Run({"keys", "--master-key", "secret"}).err.contains(GetText(461).arg("--master-key")));
}

TEST_F(CliTest, MessagesFollowTheSettingsLanguageElseTheLocale)
{
    const QByteArray noMessage = "Hello, no encrypted message here.\n";
    const QStringList args = {"decrypt", "--key-file", keyFile};
    // GetText follows LanguageIndex in this process, so it is switched to German only to fetch the
    // expected text and then set back.
    LanguageIndex = LanguageGerman;
    const QString german = GetText(470);
    LanguageIndex = LanguageEnglish;
    ExpectFailure(Run(args, noMessage, {}, {{"LANG", "de_DE.UTF-8"}}), german);
    ExpectFailure(Run(args, noMessage), GetText(470));

    // The window's settings name English: that wins over a German locale.
    const QString settings = QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(GetText(316));
    ASSERT_TRUE(QDir().mkpath(settings));
    QFile f(QDir(settings).filePath("vmr.usr"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The settings name English and the fixture's keyfile, and both are checked below.
    f.write(formatParametersFile(keyfile, LanguageEnglish));
    f.close();
    ExpectFailure(Run(args, noMessage, {}, {{"LANG", "de_DE.UTF-8"}}), GetText(470));
    // ... and its keyfile is the one used without --keyfile.
    EXPECT_EQ(Run({"keys"}, {}, MasterKey.toUtf8()).status, 0);
    // Removed so that later runs fall back to the locale again.
    QFile::remove(f.fileName());
}

TEST_F(CliTest, SelfTestPrintsOneLinePerRound)
{
    const CliRun run = Run({"selftest", "--rounds", "3"});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    // SkipEmptyParts drops the empty piece after the final line feed, so only real lines count as
    // rounds.
    const QStringList lines = QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(lines[i].startsWith(GetText(105) + QStringLiteral(" #%1: ").arg(i + 1)));
        EXPECT_TRUE(lines[i].endsWith(GetText(104)));
    }
}

TEST_F(CliTest, HelpNamesEveryOptionOfTheManualPage)
{
    const CliRun help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    // The manual's roff source writes hyphens as \-, so removing every backslash turns \-\-force
    // into --force before the same pattern reads options from both.
    const QString manual =
        QString::fromUtf8(ReadFile(VELMORA_CLI_MANUAL)).remove(QStringLiteral("\\"));
    const QRegularExpression option(QStringLiteral("--[a-z-]+"));
    QStringList inHelp, inManual;
    for (const auto& m : option.globalMatch(QString::fromUtf8(help.out)))
        inHelp << m.captured();
    for (const auto& m : option.globalMatch(manual))
        inManual << m.captured();
    // Compared as sorted sets: how often or in what order an option appears does not matter.
    inHelp.removeDuplicates();
    inManual.removeDuplicates();
    inHelp.sort();
    inManual.sort();
    EXPECT_EQ(inHelp, inManual);
    // The version line is the program name, the built-in VMR_VERSION and a line feed.
    EXPECT_EQ(Run({"--version"}).out, "velmora-cli " + QByteArray(VMR_VERSION) + "\n");
}
