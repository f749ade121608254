// Files dragged out of velmora go with it however it ends: killed, interrupted, its
// terminal closed, or its X server gone. A window program of its own writes one and is then
// ended; skipped where there is no X server.
#include "XServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/stat.h>

namespace {

constexpr int XServerEnds = 0;

TEST(ReceivedFileExportEnd, EveryEndThatCanBeCaughtRemovesTheDraggedOutFiles)
{
    if (!XServerRunning())
        GTEST_SKIP() << "no X server (Xvfb) to run a window program on";
    for (const int end : {SIGTERM, SIGINT, SIGHUP, XServerEnds}) {
        // An X server of its own, which this test may end.
        XServer server = StartXServer();
        ASSERT_FALSE(server.display.isEmpty());
        QTemporaryDir runtime;
        ASSERT_TRUE(runtime.isValid());
        ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), server.display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        program.setProcessEnvironment(env);
        program.start(QCoreApplication::applicationFilePath(),
                      {QString::fromLatin1(ExportUntilTheEndArgument)});
        ASSERT_TRUE(program.waitForReadyRead(10000)) << end;
        const QString file = QString::fromLocal8Bit(program.readLine().trimmed());
        ASSERT_TRUE(QFileInfo::exists(file)) << end << ' ' << file.toStdString();

        if (end == XServerEnds)
            StopXServer(server);
        else
            ::kill(pid_t(program.processId()), end);
        ASSERT_TRUE(program.waitForFinished(10000)) << end;
        if (end == XServerEnds) {
            EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(program.exitCode(), 1); // Qt ends so when its X server goes
        } else {
            EXPECT_EQ(program.exitStatus(), QProcess::CrashExit) << end;
            EXPECT_EQ(program.exitCode(), end); // ended by the signal, as before
        }
        EXPECT_FALSE(QFileInfo::exists(file)) << end;
        // Nor any export folder, finished or not (the desktop's own entries may stay).
        EXPECT_EQ(QDir(runtime.path())
                      .entryList({QStringLiteral("velmora-*"), QStringLiteral(".velmora-*")},
                                 QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList())
            << end;
        StopXServer(server);
    }
}

} // namespace
