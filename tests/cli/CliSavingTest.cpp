// Saving with velmora-cli: all files or none, never over what the run reads, never through
// a link, and under names that are safe and as long as the folder allows.
#include "CliFixture.h"

#include "support/FileProc.h"
#include "text/ProgramText.h"

#include <cerrno>

using CliSaving = CliTest;

// Each case aims a read or write of the run at a file the run also reads or writes, or sends two
// files of one name, and expects status 1 with nothing written.
TEST_F(CliSaving, NoOutputLandsOnAFileTheRunReadsNorOnAnotherOutput)
{
    // Files carried by the message, named as the run's own files.
    window.shownText = QStringLiteral("the text");
    ASSERT_TRUE(QDir(folder->path()).mkdir("sent"));
    // The attachments bear the names of the files the runs below read: the message, the --key-file
    // file and the --keyfile file.
    window.files[0] = MakeFile("sent/mail.txt", "attached mail.txt");
    window.files[1] = MakeFile("sent/key.txt", "attached key.txt");
    window.files[2] = MakeFile("sent/vmr.dat", "attached vmr.dat");
    const QByteArray armour = WindowArmour();
    ASSERT_TRUE(QDir(folder->path()).mkdir("other"));
    // Replacing the third file gives a second message carrying two files named mail.txt from
    // different folders.
    window.files[2] = MakeFile("other/mail.txt", "a second mail.txt");
    const QByteArray twoAlike = WindowArmour();

    const QString w = work + u'/';
    // The folder expected after every case: the message as piped and copies of both key files,
    // byte for byte.
    const Contents runFiles = {
        {"mail.txt", Lf(armour)}, {"key.txt", ReadFile(keyFile)}, {"vmr.dat", ReadFile(keyfile)}};
    const struct {
        const char* name;
        QStringList args;
        QByteArray input;
        QString message;
    } cases[] = {
        {"an attached file on --out",
         {"decrypt", "--key-file", keyFile, "--save-to", work, "--out", w + "mail.txt"},
         armour,
         GetText(484).arg(w + "mail.txt")},
        {"an attached file on --in",
         {"decrypt", "--key-file", keyFile, "--save-to", work, "--in", w + "mail.txt"},
         {},
         GetText(483).arg(w + "mail.txt")},
        {"an attached file on --key-file",
         {"decrypt", "--key-file", w + "key.txt", "--save-to", work},
         armour,
         GetText(483).arg(w + "key.txt")},
        {"an attached file on the keyfile",
         {"decrypt", "--key", "Anna", "--keyfile", w + "vmr.dat", "--save-to", work,
          "--master-key-fd", "3"},
         armour,
         GetText(483).arg(w + "vmr.dat")},
        {"--out on --in",
         {"decrypt", "--key-file", keyFile, "--in", w + "mail.txt", "--out", w + "mail.txt"},
         {},
         GetText(483).arg(w + "mail.txt")},
        {"--out on --key-file",
         {"encrypt", "--key-file", w + "key.txt", "--out", w + "key.txt"},
         "text",
         GetText(483).arg(w + "key.txt")},
        {"two attached files of one name",
         {"decrypt", "--key-file", keyFile, "--save-to", work},
         twoAlike,
         GetText(467).arg("mail.txt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(work).removeRecursively();
        QDir().mkpath(work);
        for (const auto& [name, bytes] : runFiles)
            WriteFile(w + name, bytes);
        CliCall call;
        // --force is added so that no refusal can come from an existing file; the failure has to
        // come from the clash itself.
        call.args = QStringList(c.args) << "--force";
        call.input = c.input;
        // The master key is on descriptor 3 in every case, but only the keyfile case asks for it
        // with --master-key-fd 3.
        call.masterKey = MasterKey.toUtf8();
        const CliRun run = Run(call);
        EXPECT_EQ(run.status, 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        // Nothing may be added, removed or changed in the folder, not even by a partial save.
        EXPECT_EQ(FolderContents(work), runFiles);
    }
}

// Each case fails either on the second file or on standard output after the text, and a.txt,
// holding "old a", must not become "new a".
TEST_F(CliSaving, AFailedRunLeavesEveryFileAsItWas)
{
    // The second name is 250 characters in the message, but 500 bytes on a UTF-8 disk.
    const QByteArray tooLong = QByteArray(246, '\xE9') + ".txt";
    const QByteArray nameTooLong = HandBuiltArmour("text", {{"a.txt", "new a"}, {tooLong, "x"}});
    const QByteArray twoFiles = HandBuiltArmour("text", {{"a.txt", "new a"}, {"b.txt", "new b"}});
    const QString dl = work + "/dl";
    const struct {
        const char* name;
        QByteArray armour;
        Stream out;
        QString message;
    } cases[] = {
        {"a name too long", nameTooLong, Stream::File,
         GetText(472).arg(QDir(dl).filePath(QString::fromLatin1(tooLong)),
                          SystemErrorText(ENAMETOOLONG))},
        {"standard output's reader gone", twoFiles, Stream::BrokenPipe,
         GetText(488).arg(SystemErrorText(EPIPE))},
        {"standard output on a full disk", twoFiles, Stream::Full,
         GetText(488).arg(SystemErrorText(ENOSPC))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(work).removeRecursively();
        QDir().mkpath(dl);
        WriteFile(dl + "/a.txt", "old a");
        CliCall call;
        // --force allows replacing a.txt, so only the later failure can keep it as it was.
        call.args = {"decrypt", "--key-file", keyFile, "--save-to", dl, "--force"};
        call.input = c.armour;
        call.out = c.out;
        const CliRun run = Run(call);
        EXPECT_EQ(run.status, 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        // 5 bytes is the size of "new a"; no report line for a.txt with that size may appear.
        EXPECT_FALSE(run.err.contains(GetText(479).arg(dl + "/a.txt", "5 bytes")));
        EXPECT_EQ(FolderContents(dl), (Contents{{"a.txt", "old a"}}));
    }
}

// Without --force an existing link is refused and kept; with it the link itself is replaced by a
// new file, and the file it pointed to keeps its bytes.
TEST_F(CliSaving, ALinkIsReplacedNeverWrittenThrough)
{
    window.shownText = QStringLiteral("new text");
    window.files[0] = MakeFile("report.pdf", "new report");
    const QByteArray armour = WindowArmour();
    const QString save = work + "/save", victim = work + "/victim.txt";
    const struct {
        const char* name;
        QString link;
        QStringList args;
        QByteArray expected;
    } cases[] = {
        {"a received file", save + "/report.pdf", {"--save-to", save}, "new report"},
        {"--out", work + "/out.txt", {"--out", work + "/out.txt"}, "new text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(work).removeRecursively();
        QDir().mkpath(save);
        WriteFile(victim, "the victim's own bytes");
        // Makes c.link a symbolic link to victim.
        ASSERT_TRUE(QFile::link(victim, c.link));
        const QStringList args = QStringList{"decrypt", "--key-file", keyFile} + c.args;

        const CliRun refused = Run(args, armour);
        EXPECT_EQ(refused.status, 1);
        EXPECT_TRUE(refused.err.contains(GetText(471).arg(c.link))) << refused.err.toStdString();
        EXPECT_TRUE(QFileInfo(c.link).isSymLink());

        const CliRun forced = Run(QStringList(args) << "--force", armour);
        EXPECT_EQ(forced.status, 0) << forced.err.toStdString();
        EXPECT_EQ(ReadFile(victim), "the victim's own bytes");
        EXPECT_FALSE(QFileInfo(c.link).isSymLink());
        EXPECT_EQ(ReadFile(c.link), c.expected);
    }

    // A link to a device stands for something that is not a file: it stays.
    QFile::remove(work + "/out.txt");
    ASSERT_TRUE(QFile::link("/dev/null", work + "/out.txt"));
    const CliRun device = Run(
        {"decrypt", "--key-file", keyFile, "--out", work + "/out.txt", "--force"}, armour);
    EXPECT_EQ(device.status, 1);
    EXPECT_TRUE(device.err.contains(GetText(485).arg(work + "/out.txt")))
        << device.err.toStdString();
    // Even with --force the device link is refused and still points to /dev/null.
    EXPECT_EQ(QFileInfo(work + "/out.txt").symLinkTarget(), "/dev/null");
}

// Names starting with a dot or a hyphen are saved with a leading underscore, and the report line
// gives the new path; "hidden" has 6 bytes.
TEST_F(CliSaving, ReceivedNamesAreSavedVisibleAndUpToTheLongestTheFolderTakes)
{
    const QString longest = QString(251, u'n') + ".txt"; // 255 bytes
    window.shownText = QStringLiteral("three files");
    ASSERT_TRUE(QDir(folder->path()).mkdir("sent"));
    window.files[0] = MakeFile("sent/" + longest, "longest name");
    window.files[1] = MakeFile("sent/.bash_profile", "hidden");
    window.files[2] = MakeFile("sent/-rf", "option");
    const CliRun run = Run({"decrypt", "--key-file", keyFile, "--save-to", work}, WindowArmour());
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(
        FolderContents(work),
        (Contents{{longest, "longest name"}, {"_.bash_profile", "hidden"}, {"_-rf", "option"}}));
    EXPECT_TRUE(run.err.contains(GetText(479).arg(work + "/_.bash_profile", "6 bytes")))
        << run.err.toStdString();
}
