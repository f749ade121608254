/*
 * Serves as the entry point for the clipboard tests. main starts a private Xvfb and points Qt's
 * xcb platform at it, or uses the offscreen platform when none starts, then runs every test inside
 * one QApplication and stops the server afterwards. Started with ExportUntilTheEndArgument as its
 * only argument, the same binary instead becomes a window program that writes one received file,
 * prints its path and runs until it is ended. StartXServer and StopXServer share the XServer
 * record, whose pid is zero whenever there is nothing left to stop.
 */
#include "XServer.h"

#include "codec/ReceivedFileExport.h"

#include <QApplication>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// posix_spawn takes the environment explicitly, so Xvfb is given this process's own environment
// through this variable.
extern char** environ;

namespace {

// Set once in main before any test runs and only read after that, through XServerRunning.
bool running = false;

} // namespace

bool XServerRunning() { return running; }

XServer StartXServer()
{
    XServer server;
    const QByteArray xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb")).toLocal8Bit();
    int fds[2];
    // With no Xvfb on the PATH or no pipe, the empty record (pid 0, empty display) is returned,
    // which main treats as no server.
    if (xvfb.isEmpty() || ::pipe(fds) != 0)
        return server;
    // Xvfb picks a free display and writes its number to the pipe once it accepts clients.
    const QByteArray fd = QByteArray::number(fds[1]);
    char* argv[] = {const_cast<char*>(xvfb.constData()),
                    const_cast<char*>("-displayfd"),
                    const_cast<char*>(fd.constData()),
                    const_cast<char*>("-nolisten"),
                    const_cast<char*>("tcp"),
                    const_cast<char*>("-screen"),
                    const_cast<char*>("0"),
                    const_cast<char*>("1280x1024x24"),
                    nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child drops its copy of the read end, and the parent closes the write end right after
    // spawning. Then the only writer left is Xvfb, so read reports end of file if Xvfb exits
    // without printing a number, rather than blocking for ever.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const int failed = ::posix_spawn(&server.pid, xvfb.constData(), &actions, nullptr, argv,
                                     environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    QByteArray number;
    char c;
    // Collects digits up to the newline; "99\n" gives the display ":99".
    while (failed == 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(fds[0]);
    if (failed != 0 || number.isEmpty()) {
        // Xvfb was spawned but named no display, so it is ended and reaped before the empty record
        // goes back.
        if (failed == 0)
            StopXServer(server);
        server.pid = 0;
        return server;
    }
    server.display = QStringLiteral(":") + QString::fromLatin1(number);
    return server;
}

void StopXServer(XServer& server)
{
    if (server.pid > 0) {
        ::kill(server.pid, SIGTERM);
        ::waitpid(server.pid, nullptr, 0);
    }
    server.pid = 0;
}

int ExportUntilTheEnd(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    ReceivedFileExport files;
    QString error;
    const QString path = files.write(0, QStringLiteral("report.pdf"), "plaintext", error);
    if (path.isEmpty())
        return 3;
    std::printf("%s\n", QFile::encodeName(path).constData());
    std::fflush(stdout);
    // The path was flushed before this blocking call, so the parent reads it while this process
    // waits to be ended.
    return app.exec();
}

int main(int argc, char** argv)
{
    // Checked before InitGoogleTest so that googletest never parses this argument.
    if (argc == 2 && std::strcmp(argv[1], ExportUntilTheEndArgument) == 0)
        return ExportUntilTheEnd(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no X server.
    XServer server = ::testing::GTEST_FLAG(list_tests) ? XServer() : StartXServer();
    running = !server.display.isEmpty();
    if (running) {
        qputenv("DISPLAY", server.display.toLatin1());
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int result = 0;
    {
        // The application lives in its own scope and is destroyed before StopXServer, so Qt leaves
        // a display that still exists.
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    StopXServer(server);
    return result;
}
