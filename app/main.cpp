// velmora: encrypted e-mail through any mail program.
#include "shell/frmMain.h"

#include <QApplication>

#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

// Keys and texts live in this process's memory: never let a crash write them to disk.
void forbidCoreDumps()
{
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

} // namespace

int main(int argc, char** argv)
{
    forbidCoreDumps();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velmora"));
    QApplication::setDesktopFileName(QStringLiteral("velmora"));
    // The main window decides when the program ends (Quit); closing the last window
    // must not end it behind Quit's back.
    QApplication::setQuitOnLastWindowClosed(false);

    frmMain window;
    if (!window.Form_Load())
        return 1;
    return app.exec();
}
