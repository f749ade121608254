#include "ui/frmSpecifyKeyfilePath.h"

#include "keys/KeyListEntry.h"
#include "platform/CommonDialog.h"
#include "platform/Desktop.h"
#include "platform/Twips.h"
#include "shell/LastFolder.h"
#include "shell/ParametersFile.h"
#include "support/Cp1252.h"
#include "support/FileProc.h"
#include "support/Folder.h"
#include "support/StrProc.h"
#include "text/ProgramText.h"
#include "ui/frmMain.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int Margin = 120;

const QString CrLf = QStringLiteral("\r\n");

frmMain& owner() { return *mainWindow(); }

// Deletes the keyfile at its old place once the copy at the new place reads back byte for
// byte the same, and it is not the same file; otherwise keeps it. The message for what went
// wrong, or an empty text.
QString DeleteOldKeyfile(const QString& oldPath, const QString& newPath)
{
    QString readError;
    if (SamePlace(oldPath, newPath) || !SameFileContent(oldPath, newPath, readError)) {
        QString kept = GetText(413) + CrLf + oldPath;
        if (!readError.isEmpty())
            kept += CrLf + readError;
        return kept;
    }
    QFile file(oldPath);
    return file.remove() ? QString() : file.errorString();
}

} // namespace

frmSpecifyKeyfilePath::frmSpecifyKeyfilePath(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmSpecifyKeyfilePath");
    setWindowTitle("Specify keyfile path");
    lblThePathTo = new QLabel("The path to the keyfile is currently specified as", this);
    lblThePathTo->setObjectName("lblThePathTo");
    txbKeyfilePath = new QLineEdit(this);
    txbKeyfilePath->setObjectName("txbKeyfilePath");
    txbKeyfilePath->setReadOnly(true);
    lblThePathTo->setBuddy(txbKeyfilePath);
    lblGetStoreOps = new QLabel(
        "'Get' and 'Store' operations on the keyfile currently use this file path.", this);
    lblGetStoreOps->setObjectName("lblGetStoreOps");
    lblThereIs = new QLabel("There is currently no keyfile at this location.", this);
    lblThereIs->setObjectName("lblThereIs");
    cmdChangeKFP = new QPushButton("Change keyfile path", this);
    cmdChangeKFP->setObjectName("cmdChangeKFP");
    cmdClose = new QPushButton("Keep this keyfile path", this);
    cmdClose->setObjectName("cmdClose");
    for (QLabel* l : {lblThePathTo, lblGetStoreOps, lblThereIs})
        l->setWordWrap(true);
    for (QPushButton* b : {cmdChangeKFP, cmdClose})
        b->setAutoDefault(false);
    // Enter keeps the path shown, as the button that has the focus says.
    cmdClose->setDefault(true);

    const int w = 9000;
    lblThePathTo->setGeometry(twipsToPixels(Margin), twipsToPixels(Margin), twipsToPixels(w),
                              twipsToPixels(300));
    txbKeyfilePath->setGeometry(twipsToPixels(Margin), twipsToPixels(480), twipsToPixels(w),
                                twipsToPixels(330));
    lblGetStoreOps->setGeometry(twipsToPixels(Margin), twipsToPixels(900), twipsToPixels(w),
                                twipsToPixels(300));
    lblThereIs->setGeometry(twipsToPixels(Margin), twipsToPixels(1260), twipsToPixels(w),
                            twipsToPixels(520));
    cmdChangeKFP->setGeometry(twipsToPixels(Margin), twipsToPixels(1860), twipsToPixels(3000),
                              twipsToPixels(420));
    cmdClose->setGeometry(twipsToPixels(Margin + 3200), twipsToPixels(1860), twipsToPixels(3000),
                          twipsToPixels(420));
    resize(twipsToPixels(w + 2 * Margin), twipsToPixels(2460));

    connect(cmdChangeKFP, &QPushButton::clicked, this, [this] { cmdChangeKFP_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
}

void frmSpecifyKeyfilePath::SetLanguageDependentText()
{
    // The same text captions the main window's button, Alt letter marked.
    setWindowTitle(WithoutMnemonic(GetText(19)));
    cmdChangeKFP->setText(GetText(139));
    cmdClose->setText(GetText(172));
    lblThePathTo->setText(GetText(137));
    lblGetStoreOps->setText(GetText(138));
}

void frmSpecifyKeyfilePath::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ShowKeyfilePathState();
    owner().blnKeyfilePathShown = true;
}

void frmSpecifyKeyfilePath::ShowKeyfilePathState()
{
    const QString& path = owner().strStoredKeysFile;
    txbKeyfilePath->setText(path);
    lblThereIs->setText(FileExists(path) ? GetText(164)
                                         : GetText(165) + QStringLiteral("  ") + GetText(171));
    cmdClose->setFocus();
}

void frmSpecifyKeyfilePath::cmdChangeKFP_Click()
{
    frmMain& m = owner();
    const QString oldPath = m.strStoredKeysFile;

    CommonDialog dialog;
    dialog.DialogTitle = GetText(166);
    dialog.Flags = CommonDialog::OFN_HIDEREADONLY | CommonDialog::OFN_PATHMUSTEXIST;
    dialog.FileName.clear();
    dialog.Filter = GetText(48) + QStringLiteral(" | *");
    // The program asks itself before it replaces a keyfile (OFN_OVERWRITEPROMPT stays off).
    // The dialog opens where the keyfile is; where that folder is gone, where the user
    // chose last.
    const QString keyfileFolder = QFileInfo(oldPath).absolutePath();
    dialog.InitDir = QFileInfo(keyfileFolder).isDir() ? keyfileFolder
                                                      : LastFolder(FolderKind::Keyfile);
    const QString chosen = dialog.ShowOpen(this);
    if (chosen.isEmpty()) {
        cmdClose->setFocus();
        return;
    }
    RememberFolder(FolderKind::Keyfile, chosen);
    const QString newPath = TrimBlanks(chosen);
    // The parameters file could not keep such a path: the keyfile would be lost from sight
    // at the next start.
    if (const qsizetype bad = firstUnusablePathCharacter(newPath); bad >= 0) {
        desktop().messageBox(GetText(412).arg(newPath, CharacterForMessage(newPath, bad)),
                             MsgIcon::Exclamation, MsgButtons::Ok, GetText(13));
        return;
    }
    // The same file reached through another folder name (a symlink) is the same path: a
    // copy onto itself and the deletion of the "old" file would leave no keyfile at all.
    if (newPath == oldPath || SamePlace(newPath, oldPath)) {
        desktop().messageBox(GetText(360), MsgIcon::Information, MsgButtons::Ok, GetText(361));
        return;
    }
    const QString folder = newPath.left(newPath.lastIndexOf(u'/') + 1);
    if (!FolderExists(folder)) {
        desktop().messageBox(folder + u' ' + GetText(362) + CrLf, MsgIcon::Exclamation,
                             MsgButtons::Ok, GetText(13));
        return;
    }

    m.strStoredKeysFile = newPath;
    ShowKeyfilePathState();

    if (FileExists(oldPath)) {
        QString question = GetText(363) + CrLf + GetText(364) + u' ' + oldPath + CrLf + GetText(365)
                           + u' ' + newPath + QStringLiteral(" ?");
        if (FileExists(newPath))
            question += CrLf + CrLf + GetText(366);
        if (desktop().messageBox(question, MsgIcon::None, MsgButtons::YesNo, GetText(367))
            == MsgAnswer::Yes) {
            QString copyError;
            if (!CopyFileReport(oldPath, newPath, copyError, true)) {
                desktop().messageBox(copyError, MsgIcon::Exclamation, MsgButtons::Ok, GetText(13));
            } else {
                ShowKeyfilePathState();
                if (desktop().messageBox(GetText(368) + CrLf + oldPath, MsgIcon::None,
                                         MsgButtons::YesNo, GetText(369))
                    == MsgAnswer::Yes) {
                    const QString deleteError = DeleteOldKeyfile(oldPath, newPath);
                    if (!deleteError.isEmpty())
                        desktop().messageBox(deleteError, MsgIcon::Exclamation, MsgButtons::Ok,
                                             GetText(13));
                }
            }
        }
    }

    m.WriteParametersFile();
    m.blnKeyListNotStored = true;
    m.blnKeyfilePathChanged = true;
    cmdClose->setFocus();
}

void frmSpecifyKeyfilePath::cmdClose_Click()
{
    owner().WriteParametersFile();
    hide();
}

void frmSpecifyKeyfilePath::reject()
{
    cmdClose_Click(); // Escape keeps the path too
}

void frmSpecifyKeyfilePath::closeEvent(QCloseEvent* event)
{
    cmdClose_Click();
    event->accept();
}
