// velmora: encrypted e-mail through any mail program.
#include "platform/ClipboardKeeper.h"
#include "platform/SingleInstance.h"
#include "shell/CoreDumps.h"
#include "shell/ParametersFile.h"
#include "support/FileProc.h"
#include "support/Folder.h"
#include "text/ProgramText.h"
#include "ui/frmMain.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

namespace {

void SayOnStandardError(const QString& text)
{
    const QByteArray bytes = "velmora: " + text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

// A start that hands over to the running velmora shows no window, so it says so in the
// language the user chose there.
void SayDeferred()
{
    const QString failure = LoadInstalledProgramText(QString::fromLatin1(CatalogueFileName));
    if (!failure.isEmpty()) {
        SayOnStandardError(failure);
        return;
    }
    const std::optional<Parameters> chosen = readParametersFile(
        AppDataFilePath(QString::fromLatin1(ParametersFileName), ProgramFolderName()));
    LanguageIndex = chosen ? chosen->languageIndex : LanguageEnglish;
    SayOnStandardError(GetText(406));
}

void SayUnguarded(const SingleInstance::Trouble& trouble)
{
    const int error = trouble.systemError;
    const QString reason = error == 0 ? GetText(408) : SystemErrorText(error);
    SayOnStandardError(GetText(407).arg(trouble.folder, reason));
}

} // namespace

int main(int argc, char** argv)
{
    ForbidCoreDumps();
    if (argc == 2 && std::strcmp(argv[1], HoldClipboardArgument) == 0)
        return HoldClipboard(argc, argv);

    // Before the display is opened: a start that hands over costs the desktop nothing.
    SingleInstance instance;
    const SingleInstance::Claim claim = instance.claim();
    if (claim == SingleInstance::Claim::Deferred) {
        const QCoreApplication core(argc, argv); // finds the catalogue beside the program
        SayDeferred();
        return 0;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velmora"));
    QApplication::setDesktopFileName(QStringLiteral("velmora"));
    // The main window decides when the program ends (Quit); closing the last window
    // must not end it behind Quit's back.
    QApplication::setQuitOnLastWindowClosed(false);
    instance.answerLaterStarts();

    frmMain window;
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, [&window] {
        window.showNormal();
        window.raise();
        window.activateWindow();
    });
    if (!window.Form_Load())
        return 1;
    if (claim == SingleInstance::Claim::Unguarded)
        SayUnguarded(instance.trouble());
    const int code = app.exec();
    KeepArmourOnClipboard(window.ArmourOnClipboard, QCoreApplication::applicationFilePath());
    return code;
}
