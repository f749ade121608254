// velmora: encrypted e-mail through any mail program.
#include "platform/ClipboardKeeper.h"
#include "platform/SingleInstance.h"
#include "shell/CoreDumps.h"
#include "ui/frmMain.h"

#include <QApplication>

#include <cstring>

int main(int argc, char** argv)
{
    ForbidCoreDumps();
    if (argc == 2 && std::strcmp(argv[1], HoldClipboardArgument) == 0)
        return HoldClipboard(argc, argv);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velmora"));
    QApplication::setDesktopFileName(QStringLiteral("velmora"));
    // The main window decides when the program ends (Quit); closing the last window
    // must not end it behind Quit's back.
    QApplication::setQuitOnLastWindowClosed(false);

    SingleInstance instance;
    if (!instance.claim())
        return 0;

    frmMain window;
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, [&window] {
        window.showNormal();
        window.raise();
        window.activateWindow();
    });
    if (!window.Form_Load())
        return 1;
    const int code = app.exec();
    KeepArmourOnClipboard(window.ArmourOnClipboard, QCoreApplication::applicationFilePath());
    return code;
}
