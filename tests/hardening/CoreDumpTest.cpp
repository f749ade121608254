// velmora leaves no copy of its memory behind: no core file, not dumpable.
#include "shell/CoreDumps.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Lets core files be written by this process's children, as a user's shell may.
void allowCoreFiles()
{
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_CORE, &limit), 0);
    limit.rlim_cur = limit.rlim_max;
    ASSERT_EQ(setrlimit(RLIMIT_CORE, &limit), 0);
    if (limit.rlim_max == 0)
        GTEST_SKIP() << "core files are forbidden to this test already";
}

// The "Max core file size" soft and hard limits of a running process, as the kernel shows them.
QString coreLimitOf(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/limits").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("Max core file size"))
            return QString::fromLatin1(line.mid(26).simplified());
    return {};
}

} // namespace

TEST(CoreDumps, AreForbiddenAndTheProcessIsNotDumpable)
{
    allowCoreFiles();
    if (IsSkipped())
        return;
    // In a child, so the test program itself stays as it was.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool reported = ForbidCoreDumps();
        rlimit limit{};
        getrlimit(RLIMIT_CORE, &limit);
        const bool ok = reported && limit.rlim_cur == 0 && limit.rlim_max == 0
                        && prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0;
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(CoreDumps, VelmoraForbidsThemAtStartUp)
{
    allowCoreFiles();
    if (IsSkipped())
        return;
    QTemporaryDir user;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", user.path());
    env.insert("XDG_DATA_HOME", user.filePath("data"));
    env.insert("XDG_CONFIG_HOME", user.filePath("config"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess velmora;
    velmora.setProcessEnvironment(env);
    velmora.setProgram(QCoreApplication::applicationDirPath() + "/velmora");
    velmora.start();
    ASSERT_TRUE(velmora.waitForStarted());

    // The limit is set first thing in main; wait for the program to get there (it then
    // waits for the user, so it never ends by itself).
    QString limit;
    for (int tries = 0; tries < 600 && velmora.state() == QProcess::Running; ++tries) {
        limit = coreLimitOf(velmora.processId());
        if (limit.startsWith("0 0"))
            break;
        QThread::msleep(50);
    }
    velmora.kill();
    velmora.waitForFinished();
    EXPECT_TRUE(limit.startsWith("0 0")) << limit.toStdString();
}
