#pragma once
// A private Xvfb for the clipboard tests, started before the application and ended after.
#include <QString>

#include <sys/types.h>

struct XServer {
    pid_t pid = 0;
    QString display; // ":N", empty when no server could be started
};

// Starts Xvfb on a free display and sets DISPLAY; an empty display when it cannot.
XServer StartXServer();
void StopXServer(XServer& server);

// True when the tests run against the private X server.
bool XServerRunning();

// This test program started with this argument is a window program that has written a
// received file for dragging out and waits for its end (see ExportUntilTheEnd).
inline constexpr char ExportUntilTheEndArgument[] = "--export-until-the-end";
// Writes a received file for dragging out on the X server DISPLAY names, prints its path
// and runs until it is ended.
int ExportUntilTheEnd(int argc, char** argv);
