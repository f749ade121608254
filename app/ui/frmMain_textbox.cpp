// The text box tools of the main window, its status labels and the Help command.
#include "ui/frmMain.h"

#include "platform/Desktop.h"
#include "shell/LastFolder.h"
#include "support/FileProc.h"
#include "support/StrProc.h"
#include "text/ProgramText.h"
#include "ui/ClickLabel.h"
#include "ui/MessageTextEdit.h"
#include "ui/TextboxText.h"
#include "ui/frmHelp.h"
#include "ui/frmLargeTextbox.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <cerrno>
#include <cstring>

namespace {

// Error number of "out of memory", the case in which the caller's own text is shown.
constexpr int OutOfMemory = 7;

// Text files first, then every file (mail saved as .eml, notes without an extension).
QString TextFileFilter()
{
    return GetText(43) + QStringLiteral(" (*.txt) | *.txt | ") + GetText(48)
           + QStringLiteral(" | *");
}

} // namespace

void frmMain::cmdClearTextbox_Click()
{
    // One Ctrl+Z in the text box brings a draft cleared by mistake back.
    ReplaceTextUndoably(txbText, {});
    UpdateTextboxLabel();
    if (!txbText->isReadOnly())
        txbText->setFocus();
}

void frmMain::cmdLoadSaveTextbox_Click(int index)
{
    if (index == 0) {
        CommonDialog1.DialogTitle = GetText(42);
        CommonDialog1.Filter = TextFileFilter();
        CommonDialog1.DefaultExt.clear();
        CommonDialog1.Flags = CommonDialog::OFN_FILEMUSTEXIST | CommonDialog::OFN_PATHMUSTEXIST
                              | CommonDialog::OFN_HIDEREADONLY;
        CommonDialog1.FileName.clear();
        CommonDialog1.InitDir = LastFolder(FolderKind::TextFile);
        const QString path = CommonDialog1.ShowOpen(this);
        if (path.isEmpty())
            return;
        RememberFolder(FolderKind::TextFile, path);
        const QFileInfo info(path);
        if (info.exists() && info.size() > LargestTextboxText) {
            ShowErrorMessage(OutOfMemory, SystemErrorText(ENOMEM), GetText(46));
            return;
        }
        if (!FileExists(path)) {
            desktop().messageBox(GetText(414).arg(path), MsgIcon::Critical);
            SetTextboxText(txbText, {});
            return;
        }
        QString error;
        QString text = ReadTextFile(path, &error);
        if (!error.isEmpty()) {
            ShowErrorMessage(0, error, GetText(46));
            return;
        }
        if (text.contains(QChar(u'\0'))) {
            // NUL bytes mean a binary file; shown as text it would be garbage.
            desktop().messageBox(GetText(433).arg(QFileInfo(path).fileName()), MsgIcon::Exclamation,
                                 MsgButtons::Ok, GetText(13));
            return;
        }
        // One Ctrl+Z in the text box brings the draft the file replaced back.
        ReplaceTextUndoably(txbText, text);
        txbText->setFocus();
        return;
    }

    if (txbText->document()->isEmpty()) {
        desktop().messageBox(GetText(44), MsgIcon::Exclamation, MsgButtons::Ok, QString());
        return;
    }
    CommonDialog1.DialogTitle = GetText(45);
    // Its own filter, and a name typed without an extension becomes a text file.
    CommonDialog1.Filter = TextFileFilter();
    CommonDialog1.DefaultExt = QStringLiteral("txt");
    CommonDialog1.Flags = CommonDialog::OFN_OVERWRITEPROMPT | CommonDialog::OFN_HIDEREADONLY
                          | CommonDialog::OFN_PATHMUSTEXIST | CommonDialog::OFN_NOREADONLYRETURN;
    CommonDialog1.FileName.clear();
    CommonDialog1.InitDir = LastFolder(FolderKind::TextFile);
    const QString path = CommonDialog1.ShowSave(this);
    if (path.isEmpty())
        return;
    RememberFolder(FolderKind::TextFile, path);
    LastSaveError = WriteUserTextFile(TextboxText(txbText), path);
    if (!LastSaveError.isEmpty())
        desktop().messageBox(LastSaveError, MsgIcon::Exclamation, MsgButtons::Ok, GetText(13));
}

void frmMain::cmdEnlargeTextbox_Click()
{
    if (txbText->document()->isEmpty()) {
        desktop().messageBox(GetText(44), MsgIcon::Exclamation, MsgButtons::Ok, QString());
        return;
    }
    desktop().showModal(*largeTextboxWindow());
    QTextCursor cursor = txbText->textCursor();
    cursor.movePosition(QTextCursor::Start);
    txbText->setTextCursor(cursor);
    txbText->viewport()->update();
}

void frmMain::UpdateTextboxLabel()
{
    const qsizetype n = TextboxLength(txbText);
    lblTextbox->setText(n == 1 ? GetText(11) : InsertCount(GetText(12), n));
    lblTextbox->repaint();
}

void frmMain::UpdateClipboardLabel() { ReadClipboardAndUpdateLabel(); }

QString frmMain::ReadClipboardAndUpdateLabel()
{
    QString text = desktop().clipboardText();
    // Line breaks count as CR LF, as in the text box's label and in a message.
    const qsizetype n = LengthWithCrLf(text);
    if (n == 0)
        lblClipboard->setText(GetText(213));
    else if (n == 1)
        lblClipboard->setText(GetText(26));
    else
        lblClipboard->setText(InsertCount(GetText(27), n));
    return text;
}

void frmMain::ShowErrorMessage(int errorNumber, const QString& errorText,
                               const QString& outOfMemoryText)
{
    const bool outOfMemory = !outOfMemoryText.isEmpty() && errorNumber == OutOfMemory;
    desktop().messageBox(outOfMemory ? outOfMemoryText : errorText, MsgIcon::Exclamation,
                         MsgButtons::Ok, GetText(13));
}

void frmMain::Clock_Timer()
{
    UpdateTextboxLabel();
    ShowKeyCount();
    lblTextbox->repaint();
}

void frmMain::cmdHelp_Click()
{
    frmHelp* help = helpWindow();
    if (help->isMinimized()) {
        help->showNormal();
        return;
    }
    help->show();
    help->raise();
    help->activateWindow();
}
