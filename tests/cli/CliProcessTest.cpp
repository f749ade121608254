// velmora-cli among other processes: closed and failing standard streams, the master key
// from a descriptor, inputs beyond the limit, and key files that are not files.
#include "CliFixture.h"

#include "cli/Terminal.h"
#include "codec/SizeText.h"
#include "text/ProgramText.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using CliProcess = CliTest;

// With descriptors 0 and 1 closed, a file the program opens takes the lowest free number. Standard
// output written there would land in report.bin and change its 5000 bytes. The File case repeats
// the run with the streams open.
TEST_F(CliProcess, ClosedStandardStreamsTakeNoFileTheRunOpens)
{
    window.shownText = QStringLiteral("the text");
    window.files[0] = MakeFile("report.bin", PatternBytes(5000, 3));
    const QString mail = folder->filePath("mail.vmr");
    WriteFile(mail, WindowArmour());
    for (const Stream closed : {Stream::Closed, Stream::File}) {
        SCOPED_TRACE(closed == Stream::Closed ? "closed" : "open");
        // The work folder is recreated empty, so each case's contents are compared on their own.
        QDir(work).removeRecursively();
        QDir().mkpath(work);
        CliCall call;
        call.args = {"decrypt", "--key-file", keyFile, "--in", mail, "--save-to", work};
        call.in = closed;
        call.out = closed;
        const CliRun run = Run(call);
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_EQ(FolderContents(work), (Contents{{"report.bin", PatternBytes(5000, 3)}}));
    }
}

TEST_F(CliProcess, AFailingStandardOutputFailsTheCommand)
{
    // Help and version come before the catalogue: their failure is in the system's words.
    const QStringList commands[] = {
        {"selftest", "--rounds", "1"},
        {"keys", "--keyfile", keyfile, "--master-key-fd", "3"},
        {"encrypt", "--key-file", keyFile},
        {"--help"},
    };
    for (const QStringList& args : commands) {
        // Help is worded with the bare system error text; the other commands wrap that text in
        // catalogue entry 488.
        const QString worded = args[0] == u"--help" ? QStringLiteral("%1") : GetText(488);
        for (const auto& [out, err] :
             {std::pair{Stream::Full, ENOSPC}, {Stream::BrokenPipe, EPIPE}}) {
            SCOPED_TRACE(args.join(' ').toStdString() + " " + std::strerror(err));
            CliCall call;
            call.args = args;
            call.input = "text";
            call.masterKey = MasterKey.toUtf8();
            call.out = out;
            const CliRun run = Run(call);
            EXPECT_EQ(run.status, 1) << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(worded.arg(SystemErrorText(err))))
                << run.err.toStdString();
        }
    }
}

// True once the process has sig waiting, held back, or has ended.
static bool SignalHeldOrEnded(pid_t pid, int sig)
{
    // A missing status file or a zombie state means the process has ended. ShdPnd is a hex mask of
    // the signals pending for the process, with bit sig-1 for sig.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return true;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("State:") && line.contains("zombie"))
            return true;
        if (line.startsWith("ShdPnd:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (sig - 1)) & 1;
    }
    return true;
}

TEST_F(CliProcess, ASignalWhileFilesArePutInPlaceWaitsUntilTheyAreTakenBack)
{
    // A text larger than a pipe holds: the program waits in writing it, its files in place.
    window.shownText = QString(100000, QChar(0xE9));
    window.files[0] = MakeFile("a.txt", "new a");
    const QString dl = work + "/dl";
    QDir().mkpath(dl);
    WriteFile(dl + "/a.txt", "old a");
    CliCall call;
    call.args = {"decrypt", "--key-file", keyFile, "--save-to", dl, "--force"};
    call.input = WindowArmour();
    // The text is 200000 UTF-8 bytes, since each é takes two, which is more than a pipe buffers.
    // The program therefore blocks writing it while the saved a.txt is in place.
    call.out = Stream::Pipe;
    call.whileRunning = [&](pid_t pid, int) {
        // Waits up to 30 seconds for the new a.txt, sends SIGTERM, then waits until the signal is
        // held pending or the process has ended.
        for (int i = 0; i < 3000 && ReadFile(dl + "/a.txt") != "new a"; ++i)
            ::usleep(10000);
        ASSERT_EQ(ReadFile(dl + "/a.txt"), "new a");
        ::kill(pid, SIGTERM);
        for (int i = 0; i < 3000 && !SignalHeldOrEnded(pid, SIGTERM); ++i)
            ::usleep(10000);
        // The reader goes now: the text cannot be written, and the run fails.
    };
    const CliRun run = Run(call);
    EXPECT_NE(run.status, 0);
    // a.txt holds its old contents and nothing else is left in dl, so the files were taken back
    // before the run ended.
    EXPECT_EQ(FolderContents(dl), (Contents{{"a.txt", "old a"}}));
}

TEST_F(CliProcess, TheMasterKeyIsOneBoundedLineAndWhatFollowsIsTheInput)
{
    window.shownText = QStringLiteral("Hi Anna");
    const QByteArray armour = WindowArmour();
    // The refusal expected for a key line that is too long: entry 487 filled with the largest key
    // line size, inside entry 477.
    const QString tooLong = GetText(477).arg(GetText(487).arg(FormatBytes(LongestKeyLine, false)));
    // An endless descriptor and a line longer than any key are refused at once.
    CliCall endless;
    endless.args = {"decrypt", "--key", "Anna", "--keyfile", keyfile, "--master-key-fd", "3"};
    endless.input = armour;
    // /dev/zero never yields a line end, so only the length bound can stop the read.
    endless.descriptor3 = "/dev/zero";
    ExpectFailure(Run(endless), tooLong);
    // A 2000-byte line is refused even though a newline ends it.
    ExpectFailure(Run({"keys", "--keyfile", keyfile}, {}, QByteArray(2000, 'm') + '\n'), tooLong);

    // The key on standard input, the mail after it: from a file and through a pipe.
    for (const Stream in : {Stream::File, Stream::Pipe}) {
        SCOPED_TRACE(in == Stream::Pipe ? "pipe" : "file");
        CliCall call;
        call.args = {"decrypt", "--key", "Anna", "--keyfile", keyfile, "--master-key-fd", "0"};
        // The key line ends in CR LF and the armour follows it on the same stream. The run
        // succeeds only if reading the key consumed nothing past that line.
        call.input = MasterKey.toUtf8() + "\r\n" + armour;
        call.in = in;
        const CliRun run = Run(call);
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, "Hi Anna");
    }
}

TEST_F(CliProcess, AnInputAboveTheLimitIsNamedNotCut)
{
    window.shownText = QStringLiteral("at the end of a large mailbox");
    // 47-byte lines repeated 64 MiB / 47 + 1 = 1427849 times give 67108903 bytes, 39 past 64 MiB,
    // before the armour.
    const QByteArray filler = QByteArray("an older mail in the mailbox, quoted at length\n")
                                  .repeated(64 * 1024 * 1024 / 47 + 1);
    const QString mailbox = folder->filePath("mailbox");
    WriteFile(mailbox, filler + WindowArmour());
    ExpectFailure(Run({"decrypt", "--key-file", keyFile, "--in", mailbox}),
                  GetText(486).arg("64 MiB"));
    // Standard input is held to the same 64 MiB limit as --in.
    ExpectFailure(Run({"decrypt", "--key-file", keyFile}, ReadFile(mailbox)),
                  GetText(486).arg("64 MiB"));
}

TEST_F(CliProcess, KeysAreReadOnlyFromRegularFiles)
{
    const QString fifo = folder->filePath("fifo");
    // Reading a fifo that has no writer would block, and /dev/zero never ends. Each key path is
    // refused by name through entry 485, with no output and nothing written to the work folder.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QList<QStringList> cases = {
        {"encrypt", "--key-file", fifo},
        {"encrypt", "--key-file", "/dev/zero"},
        {"keys", "--keyfile", fifo},
        {"keys", "--keyfile", "/dev/zero"},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        ExpectFailure(Run(args, "text", MasterKey.toUtf8()), GetText(485).arg(args[2]));
    }
}
