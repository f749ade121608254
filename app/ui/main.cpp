// velmora: encrypted e-mail through any mail program.
#include "shell/CoreDumps.h"
#include "ui/frmMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    ForbidCoreDumps();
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
