// The message commands of the main window: mode switch, encrypt, decrypt, the three
// file slots, copy from clipboard, the clickable size labels and the size-limit message.
#include "shell/LastFolder.h"
#include "ui/frmMain.h"

#include "codec/EncDecMsg.h"
#include "codec/Envelope.h"
#include "codec/Extraction.h"
#include "codec/SizeText.h"
#include "crypt/MessageBuffers.h"
#include "keys/KeyListEntry.h"
#include "platform/Desktop.h"
#include "support/AtomicFile.h"
#include "support/Wipe.h"
#include "text/ProgramText.h"
#include "ui/ClickLabel.h"
#include "ui/MainMessageWindow.h"
#include "ui/MainWindowInput.h"
#include "ui/MessageTextEdit.h"
#include "ui/TextboxText.h"
#include "ui/frmTest.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <new>

namespace {

const QString CrLf = QStringLiteral("\r\n");

void SetBold(QRadioButton* option, bool bold)
{
    QFont font = option->font();
    font.setBold(bold);
    option->setFont(font);
    option->repaint();
}

void Warn(const QString& text, const QString& title)
{
    desktop().messageBox(text, MsgIcon::Exclamation, MsgButtons::Ok, title);
}

} // namespace

frmTest* frmMain::testWindow()
{
    if (!test_)
        test_ = new frmTest(this);
    return test_;
}

void frmMain::SwapModeContents(int leaving, int entering)
{
    // The text goes with its CR LF line breaks and every character it holds, so a message
    // put aside for a moment comes back byte for byte.
    SavedText[leaving] = TextboxText(txbText);
    SetTextboxText(txbText, SavedText[entering]);
    for (int i = 0; i < 3; ++i) {
        SlotFileNames[i][leaving] = txbFile[i]->text();
        txbFile[i]->setText(SlotFileNames[i][entering]);
        SlotSizeCaptions[i][leaving] = lblFilesize[i]->text();
        lblFilesize[i]->setText(SlotSizeCaptions[i][entering]);
    }
}

void frmMain::optEncrypt_Click()
{
    // Only a real change of mode swaps the texts; selecting the shown mode again must not
    // copy one mode's text over the other's.
    const bool switching = !blnEncrypt;
    SetBold(optEncrypt, true);
    SetBold(optDecrypt, false);
    if (!optEncrypt->isChecked()) {
        const QSignalBlocker quiet(optEncrypt);
        optEncrypt->setChecked(true);
    }
    blnEncrypt = true;

    txbText->setReadOnly(false);
    cmdCopyFromClipboard->setEnabled(true);
    cmdLoadSaveTextbox[0]->setEnabled(true);
    if (switching)
        SwapModeContents(1, 0);
    if (isVisible() && txbText->isEnabled()) {
        txbText->setFocus();
        txbText->moveCursor(QTextCursor::End);
    }
    for (int i = 0; i < 3; ++i) {
        cmdAppendSaveFile[i]->setText(SlotButtonCaption(14, i));
        cmdAppendSaveFile[i]->setEnabled(true);
        const bool used = !txbFile[i]->text().isEmpty();
        lblFilesize[i]->setVisible(used);
        cmdClearFile[i]->setVisible(used);
        lblSaved[i]->setVisible(false);
    }
    cmdEncryptMessage->setEnabled(true);
    cmdDecryptMessage->setEnabled(false);
    if (!testWindow()->blnTest)
        UpdateClipboardLabel();
    optEncrypt->repaint();
}

void frmMain::optDecrypt_Click()
{
    const bool switching = blnEncrypt;
    SetBold(optEncrypt, false);
    SetBold(optDecrypt, true);
    if (!optDecrypt->isChecked()) {
        const QSignalBlocker quiet(optDecrypt);
        optDecrypt->setChecked(true);
    }
    blnEncrypt = false;

    txbText->setReadOnly(true);
    cmdCopyFromClipboard->setEnabled(false);
    cmdLoadSaveTextbox[0]->setEnabled(false);
    if (switching)
        SwapModeContents(0, 1);
    for (int i = 0; i < 3; ++i) {
        const bool used = !txbFile[i]->text().isEmpty();
        cmdAppendSaveFile[i]->setText(SlotButtonCaption(15, i));
        cmdAppendSaveFile[i]->setEnabled(used);
        lblFilesize[i]->setVisible(used);
        cmdClearFile[i]->setVisible(false);
        // "Saved" only for a file that was saved, not for every received one.
        lblSaved[i]->setVisible(used && SlotSaved[i]);
    }
    cmdEncryptMessage->setEnabled(false);
    cmdDecryptMessage->setEnabled(true);
    UpdateClipboardLabel();
    optDecrypt->repaint();
}

namespace {

// The checks both message commands make before using the selected key.
bool KeySelected(frmMain& w)
{
    if (w.cboKeys->count() == 0) {
        Warn(GetText(82), GetText(64));
        w.cmdAddKey->setFocus();
        return false;
    }
    if (w.KeysHidden()) {
        w.TellKeysHidden(GetText(370));
        return false;
    }
    if (w.cboKeys->currentIndex() < 0) {
        desktop().messageBox(GetText(371), MsgIcon::Information, MsgButtons::Ok, GetText(370));
        w.cboKeys->setFocus();
        return false;
    }
    return true;
}

// Empties the text box and every received file slot, and forgets the files' contents.
void ClearDecryptView(MessageWindow& window, std::array<QByteArray, 4>& fileData)
{
    window.setText({});
    for (int slot = 0; slot < 3; ++slot) {
        window.clearReceivedSlot(slot);
        wipe(fileData[size_t(slot)]);
    }
}

} // namespace

void frmMain::cmdEncryptMessage_Click()
{
    if (!KeySelected(*this))
        return;
    MainMessageWindow window(*this);
    const MessageResult result = BuildAndEncryptMessage(window, buffers);
    // Success is told once, below, together with where the message went.
    if (!result.ok()) {
        ShowMessageResult(result);
        return;
    }
    // The armour is plain ASCII: the clipboard gets exactly its lines.
    ArmourOnClipboard = QString::fromLatin1(buffers.ArmouredText);
    desktop().clipboardClear();
    desktop().clipboardSetText(ArmourOnClipboard);
    UpdateClipboardLabel();
    desktop().messageBox(GetText(83) + QStringLiteral(" (") + FormatBytes(result.length, false)
                             + QStringLiteral(") ") + GetText(84) + CrLf + GetText(85),
                         MsgIcon::None, MsgButtons::Ok, GetText(86));
}

void frmMain::cmdDecryptMessage_Click()
{
    if (!KeySelected(*this))
        return;
    MainMessageWindow window(*this);
    const QString received = ReadClipboardAndUpdateLabel();
    const bool decrypted = ShowMessageResult(DecryptClipboardMessage(window, buffers, received));
    // An earlier message left in view would be taken for this one; it can always be
    // decrypted again from its mail.
    if (!decrypted) {
        ClearDecryptView(window, buffers.AttachedFileData);
        UpdateTextboxLabel();
    }
    UpdateClipboardLabel();
    if (decrypted)
        desktop().messageBox(GetText(53), MsgIcon::None, MsgButtons::Ok, GetText(52));
}

void frmMain::cmdAppendSaveFile_Click(int index)
{
    if (blnEncrypt) {
        CommonDialog1.DialogTitle = GetText(47);
        CommonDialog1.Flags = CommonDialog::OFN_FILEMUSTEXIST | CommonDialog::OFN_PATHMUSTEXIST
                              | CommonDialog::OFN_HIDEREADONLY;
        CommonDialog1.FileName.clear();
        // "*", not "*.*": files without an extension are common here.
        CommonDialog1.Filter = GetText(48) + QStringLiteral(" | *");
        CommonDialog1.InitDir = LastFolder(FolderKind::Attach);
        const QString chosen = CommonDialog1.ShowOpen(this);
        if (chosen.isEmpty())
            return;
        RememberFolder(FolderKind::Attach, chosen);
        MainWindowSlots fileSlots(*this);
        desktop().show(AttachFile(chosen, index, fileSlots));
        return;
    }

    if (txbFile[index]->text().isEmpty()) {
        Warn(GetText(92), {});
        return;
    }
    if (buffers.AttachedFileData[index].isEmpty()) {
        Warn(GetText(55), {});
        return;
    }
    CommonDialog1.DialogTitle = GetText(56);
    CommonDialog1.Filter = GetText(48) + QStringLiteral(" | *"); // not the text dialog's
    CommonDialog1.DefaultExt.clear();
    CommonDialog1.Flags = CommonDialog::OFN_NOREADONLYRETURN | CommonDialog::OFN_PATHMUSTEXIST
                          | CommonDialog::OFN_HIDEREADONLY | CommonDialog::OFN_OVERWRITEPROMPT;
    CommonDialog1.FileName = txbFile[index]->text();
    CommonDialog1.InitDir = LastFolder(FolderKind::SaveAttachment);
    const QString chosen = CommonDialog1.ShowOpen(this);
    if (chosen.isEmpty())
        return;
    RememberFolder(FolderKind::SaveAttachment, chosen);
    // Written beside the target and renamed over it: a failed save leaves an existing
    // file as it was, and a link at the chosen name is replaced, never written through.
    LastSaveError = writeFileAtomically(chosen, buffers.AttachedFileData[index],
                                        NewFileMode::Default, AtLink::Replace);
    if (!LastSaveError.isEmpty()) {
        Warn(LastSaveError, GetText(13));
        return;
    }
    txbFile[index]->setText(chosen);
    SlotSaved[index] = true;
    lblSaved[index]->setVisible(true);
}

void frmMain::cmdClearFile_Click(int index)
{
    txbFile[index]->clear();
    lblFilesize[index]->clear();
    cmdClearFile[index]->setVisible(false);
}

void frmMain::cmdCopyFromClipboard_Click()
{
    try {
        const QString text = ReadClipboardAndUpdateLabel();
        // Refused as the box itself would refuse it, before the window stalls on it.
        if (text.size() > LargestTextboxText) {
            ShowErrorMessage(7, QStringLiteral("Out of memory"), GetText(41));
        } else {
            // One Ctrl+Z in the text box brings the draft the clipboard text replaced back.
            ReplaceTextUndoably(txbText, text);
            txbText->setFocus();
        }
    } catch (const std::bad_alloc&) {
        ShowErrorMessage(7, QStringLiteral("Out of memory"), GetText(41));
    }
    UpdateClipboardLabel();
}

void frmMain::lblClipboard_Click() { UpdateClipboardLabel(); }

void frmMain::lblTextbox_Click() { desktop().showModal(*testWindow()); }

void frmMain::SetMessageWindowsLanguageDependentText() { testWindow()->SetLanguageDependentText(); }
