#pragma once
// Tests on a real X display: each skips unless the suite's own Xvfb runs and the X tools
// it drives are installed.
#include "XServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

#define SKIP_WITHOUT_X(...)                                                                        \
    do {                                                                                           \
        if (!XServerRunning())                                                                     \
            GTEST_SKIP() << "no X server could be started (Xvfb)";                                 \
        for (const char* tool : {__VA_ARGS__})                                                     \
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())               \
                GTEST_SKIP() << tool << " is not installed (scripts/install-deps.sh)";             \
    } while (0)

// Lets events run until done() holds or the time is up; true when it held.
inline bool WaitUntil(const std::function<bool()>& done, int milliseconds = 5000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Runs an X tool to its end while this program keeps serving the X server (a clipboard
// owner must answer while another program reads it); its standard output.
inline QByteArray RunXTool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    WaitUntil([&] { return process.state() == QProcess::NotRunning; }, 10000);
    return process.readAllStandardOutput();
}
