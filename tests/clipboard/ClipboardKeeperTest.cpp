// The armour outlives velmora: a holding process serves it after the end until another
// program sets the clipboard. Run against a private Xvfb; skipped where there is none.
#include "XServer.h"

#include "platform/ClipboardKeeper.h"
#include "platform/QtDesktop.h"

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString Armour = QStringLiteral(
    "Hi Ben,\r\n\r\nQmFzZTY0IGxpa2UgYXJtb3Vy.\r\nU2Vjb25kIGxpbmU!\r\n");

QString Velmora() { return QCoreApplication::applicationDirPath() + QStringLiteral("/velmora"); }

bool WaitFor(const std::function<bool()>& done, int ms = 5000)
{
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// What an outside program reads from the clipboard. Events keep running meanwhile, so
// this process can answer when it owns the clipboard itself.
QString ReadWithXclip()
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    WaitFor([&] { return xclip.state() == QProcess::NotRunning; });
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

// The process has ended (Qt's own child handling may have collected it already).
bool Ended(pid_t pid)
{
    return WaitFor([pid] {
        const pid_t r = ::waitpid(pid, nullptr, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

class ClipboardKeeperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!XServerRunning())
            GTEST_SKIP() << "no X server (Xvfb) to test the clipboard on";
        if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
            GTEST_SKIP() << "xclip is not installed";
    }
    QClipboard* clipboard = QApplication::clipboard();
};

TEST_F(ClipboardKeeperTest, TheArmourStaysOnTheClipboardUntilAnotherProgramSetsIt)
{
    QtDesktop().clipboardSetText(Armour);
    ASSERT_TRUE(OwnsClipboardNow());
    ASSERT_FALSE(ClipboardManagerRuns());

    const pid_t holder = KeepArmourOnClipboard(Armour, Velmora());
    ASSERT_GT(holder, 0);
    EXPECT_FALSE(OwnsClipboardNow()); // the holder has it now
    EXPECT_EQ(ReadWithXclip(), Armour);

    // Another program copies something: the holder's work is done.
    clipboard->setText(QStringLiteral("a later copy"));
    EXPECT_TRUE(Ended(holder));
    EXPECT_EQ(ReadWithXclip(), QStringLiteral("a later copy"));
}

TEST_F(ClipboardKeeperTest, NoHolderStartsUnlessVelmoraStillOwnsItsArmour)
{
    // Velmora owns the clipboard, but the user has copied something else since.
    clipboard->setText(QStringLiteral("copied later"));
    EXPECT_EQ(KeepArmourOnClipboard(Armour, Velmora()), 0);
    EXPECT_EQ(KeepArmourOnClipboard(QString(), Velmora()), 0);

    // Another program owns the clipboard, even with the same text.
    const pid_t other = KeepArmourOnClipboard(QStringLiteral("copied later"), Velmora());
    ASSERT_GT(other, 0);
    EXPECT_EQ(KeepArmourOnClipboard(QStringLiteral("copied later"), Velmora()), 0);
    EXPECT_EQ(ReadWithXclip(), QStringLiteral("copied later"));

    clipboard->setText(QStringLiteral("done"));
    EXPECT_TRUE(Ended(other));
}

// "velmora 2>&1 | cat" ends with velmora: the holder keeps neither its output nor its
// working folder.
TEST_F(ClipboardKeeperTest, TheHolderKeepsNoneOfVelmorasDescriptorsOrItsFolder)
{
    QTemporaryDir startedIn;
    ASSERT_TRUE(startedIn.isValid());
    int output[2];
    ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
    const int savedOut = ::dup(STDOUT_FILENO);
    const int savedErr = ::dup(STDERR_FILENO);
    const QString savedFolder = QDir::currentPath();
    ::dup2(output[1], STDOUT_FILENO);
    ::dup2(output[1], STDERR_FILENO);
    ::close(output[1]);
    QDir::setCurrent(startedIn.path());

    QtDesktop().clipboardSetText(Armour);
    const pid_t holder = KeepArmourOnClipboard(Armour, Velmora());

    QDir::setCurrent(savedFolder);
    ::dup2(savedOut, STDOUT_FILENO);
    ::dup2(savedErr, STDERR_FILENO);
    ::close(savedOut);
    ::close(savedErr);
    ASSERT_GT(holder, 0);
    EXPECT_EQ(ReadWithXclip(), Armour);

    const QString proc = QStringLiteral("/proc/%1/").arg(holder);
    for (const char* fd : {"fd/0", "fd/1", "fd/2"})
        EXPECT_EQ(QFileInfo(proc + QLatin1String(fd)).symLinkTarget(), "/dev/null") << fd;
    EXPECT_EQ(QFileInfo(proc + QStringLiteral("cwd")).symLinkTarget(), "/");
    // The reader of velmora's output sees its end although the holder still runs.
    pollfd end{output[0], POLLIN, 0};
    ASSERT_EQ(::poll(&end, 1, 5000), 1);
    char c;
    EXPECT_EQ(::read(output[0], &c, 1), 0);
    ::close(output[0]);

    clipboard->setText(QStringLiteral("done"));
    EXPECT_TRUE(Ended(holder));
}

// Velmora saw its armour on the clipboard and started the holder; before the holder came to
// claim it, the user copied something in another program. That newer copy stays.
TEST_F(ClipboardKeeperTest, TheHolderLeavesACopyNewerThanVelmorasAlone)
{
    QtDesktop().clipboardSetText(Armour);
    const unsigned long velmorasWindow = ClipboardOwnerWindow();
    ASSERT_NE(velmorasWindow, 0u);

    QProcess newer;
    newer.start(QStringLiteral("xclip"),
                {QStringLiteral("-i"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    newer.write("a newer copy");
    newer.closeWriteChannel();
    ASSERT_TRUE(WaitFor([&] { return !OwnsClipboardNow(); }));
    ASSERT_EQ(ReadWithXclip(), QStringLiteral("a newer copy"));

    QProcess holder;
    holder.start(Velmora(), {QString::fromLatin1(HoldClipboardArgument)});
    holder.write(QByteArray::number(qulonglong(velmorasWindow)) + '\n' + Armour.toLatin1());
    holder.closeWriteChannel();
    const bool ended = WaitFor([&] { return holder.state() == QProcess::NotRunning; });
    if (!ended) {
        holder.kill();
        holder.waitForFinished();
    }
    EXPECT_TRUE(ended) << "the holder took the clipboard";
    EXPECT_EQ(holder.exitCode(), 0);
    EXPECT_EQ(ReadWithXclip(), QStringLiteral("a newer copy"));

    clipboard->setText(QStringLiteral("done")); // xclip's work is done too
    WaitFor([&] { return newer.state() == QProcess::NotRunning; });
}

// Quit leaves through the event loop, so the application closes down in order.
TEST(QtDesktopEnd, EndingLeavesTheEventLoopWithTheCode)
{
    QtDesktop desktop;
    QTimer::singleShot(0, [&] { desktop.endProgram(7); });
    EXPECT_EQ(QCoreApplication::exec(), 7);
    EXPECT_TRUE(desktop.hasEnded());
}

} // namespace
