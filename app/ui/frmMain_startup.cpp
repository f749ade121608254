// Start-up, the parameters file and shutdown of the main window.
#include "crypt/MessageBuffers.h"
#include "ui/frmMain.h"
#include "ui/frmTest.h"

#include "outside/OutsideLibraries.h"
#include "outside/OutsideLibraryError.h"
#include "outside/Vmr.h"
#include "platform/Desktop.h"
#include "shell/ParametersFile.h"
#include "support/AtomicFile.h"
#include "support/DatePr2.h"
#include "support/FileProc.h"
#include "support/Folder.h"
#include "support/Registry.h"
#include "support/StrProc.h"
#include "text/Language.h"
#include "text/ProgramText.h"
#include "ui/ClickLabel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#ifndef VMR_VERSION
#define VMR_VERSION "1.0"
#endif

namespace {

QString DefaultKeyfilePath()
{
    return AppDataFilePath(QString::fromLatin1(KeyfileName), ProgramFolderName());
}

void setBold(QRadioButton* option, bool bold)
{
    QFont f = option->font();
    f.setBold(bold);
    option->setFont(f);
    option->update();
}

} // namespace

const QString frmMain::DefaultLegacyKeyfilePath = QStringLiteral(
    "C:\\Program Files\\Corvane\\vmr459\\vmr.dat");

QString frmMain::ProgramVersion() { return QStringLiteral(VMR_VERSION); }

bool frmMain::LoadCatalogue()
{
    const QString name = QString::fromLatin1(CatalogueFileName);
    const QString failure = CatalogueFolder.isEmpty()
                                ? LoadInstalledProgramText(name)
                                : LoadProgramTextFrom(QDir(CatalogueFolder).filePath(name));
    if (failure.isEmpty())
        return true;
    desktop().messageBox(failure, MsgIcon::Critical, MsgButtons::Ok, QString());
    desktop().endProgram(1);
    return false;
}

namespace {

// The language the user chose in an earlier run, for messages shown before it is read.
int16_t ChosenLanguage()
{
    const std::optional<Parameters> p = readParametersFile(
        AppDataFilePath(QString::fromLatin1(ParametersFileName), ProgramFolderName()));
    return p ? p->languageIndex : LanguageEnglish;
}

} // namespace

bool frmMain::BindLibraries()
{
    try {
        BindOutsideLibraries();
        return true;
    } catch (const OutsideLibraryError& e) {
        const int16_t language = LanguageIndex;
        LanguageIndex = ChosenLanguage();
        const QString text = GetText(403).arg(QString::fromLocal8Bit(e.what()));
        const QString title = GetText(13);
        LanguageIndex = language;
        desktop().messageBox(text, MsgIcon::Critical, MsgButtons::Ok, title);
        desktop().endProgram(1);
        return false;
    }
}

bool frmMain::Form_Load()
{
    // 1
    blnStartupCompleted = false;
    SetStartupCompletedSource(this, [this] { return blnStartupCompleted; });

    // 2: the catalogue, then what is looked up in English before the language is known
    LanguageIndex = LanguageEnglish;
    if (!LoadCatalogue())
        return false;
    if (!BindLibraries())
        return false;
    SettingsKeyPath = GetText(273) + u'\\' + GetText(310) + u'\\' + GetText(95);
    setWindowTitle(GetText(94) + u' ' + ProgramVersion());

    // 3, 4
    SelectInitialMode();
    if (!InitializeMainWindow())
        return false;

    // 5, 6
    SetUpDates();
    InitKeyUndoList();

    // 7: the rest of start-up runs with the window visible
    show();

    // 8, 9
    SelectInitialMode();
    cmdEncryptMessage->setEnabled(true);

    // 10: file dialogs open in the user's home folder
    QDir::setCurrent(QDir::homePath());

    // 11
    if (FileExists(ParametersFilePath)) {
        ReadParametersFile();
    } else {
        InitKeyfilePath();
    }

    // 12, 13
    SetLanguageDependentText();
    PreviousLanguageIndex = LanguageIndex;
    cboLanguage->setCurrentIndex(LanguageIndex);
    // The same value again would only cost a flush to disk before the window is drawn.
    if (RegistryGetString(HKEY_CURRENT_USER, SettingsKeyPath, QStringLiteral("Language"))
        != LanguageCode())
        SaveLanguageSetting();

    // 14: a returning user is asked for the master key at once; a new one starts with
    // adding a key
    if (FileExists(strStoredKeysFile))
        cmdDecryptStoredKeys_Click();
    else
        cmdAddKey->setFocus();

    // 15
    blnStartupCompleted = true;
    return true;
}

void frmMain::SelectInitialMode()
{
    optEncrypt->setChecked(true);
    optEncrypt->setEnabled(true);
    setBold(optEncrypt, true);
    setBold(optDecrypt, false);
}

bool frmMain::InitializeMainWindow()
{
    LanguageIndex = -1;
    blnKeyfilePathShown = false;
    ParametersFilePath = AppDataFilePath(QString::fromLatin1(ParametersFileName),
                                         ProgramFolderName());

    optEncrypt->setChecked(true);
    blnKeyListNotStored = false;
    testWindow()->blnTest = false;

    lblTextbox->clear();
    lblClipboard->clear();
    lblNumKeysSpecified->clear();
    txbText->clear();

    ResetKeyEntrySettings();
    cboKeys->clear();

    // The clipboard label is filled when the captions are set, before anything is drawn:
    // asking the clipboard's owner costs a round trip to another program.
    UpdateTextboxLabel();
    ShowKeyCount();

    // Both modes start with an empty text and three empty file slots.
    for (QString& s : SavedText)
        s.clear();
    for (int i = 0; i < 3; ++i) {
        SlotFileNames[i][0].clear();
        SlotFileNames[i][1].clear();
        SlotSizeCaptions[i][0].clear();
        SlotSizeCaptions[i][1].clear();
        txbFile[i]->clear();
        lblFilesize[i]->clear();
        lblSaved[i]->hide();
        cmdClearFile[i]->hide();
    }

    Clock->start(1000);
    std::srand(static_cast<unsigned>(QTime::currentTime().msecsSinceStartOfDay()));

    // The work buffer for every cipher-library call.
    try {
        buffers.MessageWorkBuffer = AllocateWorkBuffer(MessageWorkBufferSize);
    } catch (const std::bad_alloc&) {
        desktop().messageBox(GetText(39) + u' ' + GetText(40), MsgIcon::Critical, MsgButtons::Ok,
                             GetText(13));
        desktop().endProgram(1);
        return false;
    } catch (const std::exception& e) {
        desktop().messageBox(QString::fromLocal8Bit(e.what()), MsgIcon::Critical, MsgButtons::Ok,
                             GetText(13));
        desktop().endProgram(1);
        return false;
    }

    // The cipher library obtains its work areas.
    int32_t r = 0;
    try {
        r = InitCipherLibrary();
    } catch (const OutsideLibraryError& e) {
        desktop().messageBox(QString::fromLocal8Bit(e.what()), MsgIcon::Critical, MsgButtons::Ok,
                             GetText(13));
        desktop().endProgram(1);
        return false;
    }
    if (r == 0) {
        desktop().messageBox(GetText(173), MsgIcon::Critical, MsgButtons::Ok, GetText(174));
        desktop().endProgram(1);
        return false;
    }
    cipherLibraryInitialised_ = true;
    return true;
}

bool frmMain::ReadParametersFile()
{
    const std::optional<Parameters> p = readParametersFile(ParametersFilePath);
    if (!p) {
        strStoredKeysFile = DefaultKeyfilePath();
        LanguageIndex = LanguageEnglish;
        return false;
    }
    strStoredKeysFile = p->keyfilePath;
    if (LanguageIndex < 0)
        LanguageIndex = p->languageIndex;
    return true;
}

void frmMain::InitKeyfilePath()
{
    strStoredKeysFile = DefaultKeyfilePath();
    // A message here shows the window before its captions are set; its clipboard label
    // then tells what the clipboard holds all the same.
    UpdateClipboardLabel();
    if (FileExists(LegacyKeyfilePath)) {
        const QString crlf = QStringLiteral("\r\n");
        const QString prompt = GetText(346) + crlf + LegacyKeyfilePath + crlf + crlf + GetText(347)
                               + crlf + strStoredKeysFile + crlf + crlf + GetText(348) + crlf
                               + GetText(349);
        const MsgAnswer answer = desktop().messageBox(prompt, MsgIcon::None, MsgButtons::OkCancel,
                                                      GetText(350));
        if (answer == MsgAnswer::Cancel) {
            strStoredKeysFile = LegacyKeyfilePath;
        } else {
            QString error;
            if (!CopyFileReport(LegacyKeyfilePath, strStoredKeysFile, error, true)
                || !error.isEmpty())
                desktop().messageBox(error, MsgIcon::Information, MsgButtons::Ok, GetText(13));
        }
    }
    LanguageIndex = LanguageOfLocaleEnvironment();
    WriteParametersFile();
}

void frmMain::WriteParametersFile()
{
    const QString error = writeFileAtomically(
        ParametersFilePath, formatParametersFile(strStoredKeysFile, LanguageIndex));
    if (!error.isEmpty())
        desktop().messageBox(GetText(351) + u' ' + ParametersFilePath + QStringLiteral(":\r\n")
                                 + error,
                             MsgIcon::Exclamation, MsgButtons::Ok, GetText(13));
}

void frmMain::cmdQuit_Click()
{
    if (cboKeys->count() > 0 && blnKeyListNotStored) {
        const MsgAnswer answer = desktop().messageBox(
            GetText(89) + QStringLiteral("\r\n") + GetText(90), MsgIcon::None,
            MsgButtons::YesNoCancel, WithoutMnemonic(cmdQuit->text()));
        if (answer == MsgAnswer::Yes) {
            // Store first; the user quits again afterwards.
            cmdEncryptStoredKeys_Click();
            return;
        }
        if (answer == MsgAnswer::Cancel)
            return;
    }
    WriteParametersFile();
    if (cipherLibraryInitialised_) {
        try {
            ReleaseCipherLibrary();
        } catch (const OutsideLibraryError&) {
            // Ending anyway: the process gives everything back.
        }
        cipherLibraryInitialised_ = false;
    }
    // Messages and attached files do not outlive the program in freed memory.
    WipeMessageBuffers(buffers);
    desktop().endProgram(0);
}
