// The armour outlives velmora: a holding process serves it after the end until another
// program sets the clipboard. Run against a private Xvfb; skipped where there is none.
#include "XServer.h"

#include "platform/ClipboardKeeper.h"
#include "platform/QtDesktop.h"

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <sys/wait.h>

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

// Quit leaves through the event loop, so the application closes down in order.
TEST(QtDesktopEnd, EndingLeavesTheEventLoopWithTheCode)
{
    QtDesktop desktop;
    QTimer::singleShot(0, [&] { desktop.endProgram(7); });
    EXPECT_EQ(QCoreApplication::exec(), 7);
    EXPECT_TRUE(desktop.hasEnded());
}

} // namespace
