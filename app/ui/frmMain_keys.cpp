// The key commands of the main window: store and fetch the key list, add, details,
// delete, undo, hide/show, keyfile location, key count, and the key work's start-up hooks.
// (InitKeyfilePath, the first-run keyfile path, lives with start-up in frmMain_startup.cpp.)
#include "ui/frmMain.h"

#include "keys/CB_Man.h"
#include "keys/KeyfileCrypt.h"
#include "platform/Desktop.h"
#include "support/AtomicFile.h"
#include "support/Cp1252.h"
#include "support/DatePr2.h"
#include "support/FileProc.h"
#include "support/StrProc.h"
#include "support/Wipe.h"
#include "text/ProgramText.h"
#include "ui/ComboDropDown.h"
#include "ui/KeyEntryBox.h"
#include "ui/KeyWindows.h"
#include "ui/frmKeyFrom.h"
#include "ui/frmKeyboardWithDisplay.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString CrLf = QStringLiteral("\r\n");

// A button's caption as a window or message title: "&&" reads as text 99.
QString titleFrom(const QPushButton* button)
{
    return button->text().replace(QStringLiteral("&&"), GetText(99));
}

QString countText(qsizetype n, int oneText, int manyText)
{
    return n == 1 ? GetText(oneText) : u' ' + QString::number(n) + u' ' + GetText(manyText);
}

template <class Window>
Window& windowOnce(QPointer<Window>& window)
{
    if (!window)
        window = new Window(mainWindow());
    return *window;
}

// The entry dialog's verdict and key after one master-key prompt.
struct MasterKeyPrompt {
    bool confirmed = false;
    SecretText typed;
};

// Steps shared by store and fetch: pre-fill with the remembered master key, ask,
// remember what was typed, clear the box (and forget the key if the user asked to).
MasterKeyPrompt askMasterKey(bool storing)
{
    frmKeyFrom& rules = keyFrom();
    frmKeyboardWithDisplay& dialog = rules.keyboard();
    dialog.txbKey->setText(rules.strMasterKeyAsInput.view());
    (storing ? dialog.blnEncryptingKeyList : dialog.blnDecryptingKeyList) = true;
    rules.KeyboardWithDisplay();
    dialog.blnEncryptingKeyList = dialog.blnDecryptingKeyList = false;

    MasterKeyPrompt prompt;
    prompt.confirmed = dialog.blnUseThisKey;
    if (prompt.confirmed) {
        prompt.typed.assign(dialog.txbKey->secret().view());
        rules.strMasterKeyAsInput.assign(prompt.typed.view());
    }
    mainWindow()->ClearKeyEntry(dialog.chkEraseKey->isChecked());
    return prompt;
}

// Keeps the tag of the master key the list now goes with, unless the user asked for
// the master key to be forgotten.
void rememberMasterKeyInUse(const KeyTag& tag)
{
    frmKeyFrom& rules = keyFrom();
    if (!rules.keyboard().chkEraseKey->isChecked())
        rules.MasterKeyInUseDigest = tag;
}

// A new keyfile, or a list stored under another master key than the one it was read
// with: a typing error would lock the user out for good, so the key is asked twice.
// False when the user cancels or the two differ (after saying so).
bool masterKeyConfirmed(const KeyTag& tag, const KeyTag& inUse)
{
    if (!inUse.isEmpty() && tag == inUse)
        return true;
    frmKeyFrom& rules = keyFrom();
    frmKeyboardWithDisplay& dialog = rules.keyboard();
    dialog.txbKey->clear();
    dialog.blnEncryptingKeyList = dialog.blnRepeatingMasterKey = true;
    rules.KeyboardWithDisplay();
    dialog.blnEncryptingKeyList = dialog.blnRepeatingMasterKey = false;
    const bool confirmed = dialog.blnUseThisKey;
    const bool same = confirmed && KeyTag::of(dialog.txbKey->secret().view()) == tag;
    mainWindow()->ClearKeyEntry(dialog.chkEraseKey->isChecked());
    if (confirmed && !same) {
        // Either key may hold the typing error: the next prompt starts empty.
        rules.strMasterKeyAsInput.clear();
        desktop().messageBox(GetText(431), MsgIcon::Exclamation, MsgButtons::Ok, GetText(13));
    }
    return same;
}

// An entry text the keyfile cannot carry unaltered: index into the list, or -1.
int firstUnstorableEntry(const std::vector<ListEntry>& entries, int& at)
{
    for (size_t i = 0; i < entries.size(); ++i)
        if ((at = firstNonCp1252(entries[i].text)) >= 0)
            return int(i);
    return -1;
}

// Without its work areas every later command would fail with no reason given.
void forgetMasterKeyWork(QByteArray& workBuffer)
{
    if (!ForgetMasterKeyWork(workBuffer))
        desktop().messageBox(GetText(450), MsgIcon::Critical, MsgButtons::Ok, GetText(174));
}

} // namespace

frmKeyDetails& keyDetailsWindow()
{
    static QPointer<frmKeyDetails> window;
    return windowOnce(window);
}

frmSpecifyKeyfilePath& keyfilePathWindow()
{
    static QPointer<frmSpecifyKeyfilePath> window;
    return windowOnce(window);
}

void frmMain::ClearKeyEntry(bool erase)
{
    frmKeyFrom& rules = keyFrom();
    frmKeyboardWithDisplay& dialog = rules.keyboard();
    dialog.txbKey->clear();
    // The checksum and digest of a master key would let anyone who reads memory test
    // guesses at it: they go after every master-key prompt, the key itself on request.
    if (erase)
        rules.EraseMasterKey();
    else
        rules.EraseKeyDigest();
}

void frmMain::cmdEncryptStoredKeys_Click()
{
    const QString title = titleFrom(cmdEncryptStoredKeys);
    if (cboKeys->count() == 0) {
        desktop().messageBox(GetText(63), MsgIcon::Exclamation, MsgButtons::Ok, GetText(64));
        cmdAddKey->setFocus();
        return;
    }
    if (!blnKeyfilePathShown)
        cmdSpecifyKeyfilePath_Click();
    if (FileExists(strStoredKeysFile)) {
        const QString overwrite = GetText(65) + CrLf + strStoredKeysFile + u' ' + GetText(66) + CrLf
                                  + CrLf + GetText(67);
        if (desktop().messageBox(overwrite, MsgIcon::None, MsgButtons::YesNo, title)
            == MsgAnswer::No)
            return;
        if (desktop().messageBox(GetText(352), MsgIcon::None, MsgButtons::YesNo, title)
            == MsgAnswer::No)
            return;
    }

    // Taken before the prompt, whose erase tick forgets it.
    const KeyTag inUse = keyFrom().MasterKeyInUseDigest;
    MasterKeyPrompt prompt = askMasterKey(true);
    if (!prompt.confirmed)
        return;
    const KeyTag tag = KeyTag::of(prompt.typed.view());
    if (!masterKeyConfirmed(tag, inUse))
        return;

    const std::vector<ListEntry> entries = ComboDropDown(*cboKeys).entries();
    int at = -1;
    if (const int bad = firstUnstorableEntry(entries, at); bad >= 0) {
        desktop().messageBox(GetText(400).arg(CharacterForMessage(entries[size_t(bad)].text, at))
                                 + CrLf + entries[size_t(bad)].text,
                             MsgIcon::Exclamation, MsgButtons::Ok, GetText(13));
        return;
    }
    QByteArray ciphertext;
    const int32_t r = EncryptKeyList(buffers.MessageWorkBuffer, entries, prompt.typed.view(),
                                     ciphertext);
    prompt.typed.clear();
    forgetMasterKeyWork(buffers.MessageWorkBuffer);
    if (r < 0) {
        desktop().messageBox(GetText(76), MsgIcon::Exclamation, MsgButtons::Ok, GetText(13));
        return;
    }
    if (r == 0) {
        desktop().messageBox(GetText(80), MsgIcon::Exclamation, MsgButtons::Ok, GetText(13));
        return;
    }
    desktop().messageBox(countText(qsizetype(entries.size()), 68, 69), MsgIcon::None,
                         MsgButtons::Ok, title);

    // The old keyfile stays whole until the new one is safely on disk.
    const QString writeError = writeFileAtomically(strStoredKeysFile, ciphertext,
                                                   NewFileMode::Private);
    if (!writeError.isEmpty()) {
        desktop().messageBox(writeError, MsgIcon::Exclamation, MsgButtons::Ok, GetText(13));
        return;
    }
    rememberMasterKeyInUse(tag);
    KeyListMatchesKeyfile(entries);
}

void frmMain::cmdDecryptStoredKeys_Click()
{
    if (!blnKeyfilePathShown)
        cmdSpecifyKeyfilePath_Click();
    if (!FileExists(strStoredKeysFile)) {
        desktop().messageBox(GetText(353) + CrLf + strStoredKeysFile + CrLf + GetText(354),
                             MsgIcon::Information, MsgButtons::Ok, GetText(355));
        cmdAddKey->setFocus();
        return;
    }
    frmKeyFrom& rules = keyFrom();
    rules.keyboard().txbKey->setText(rules.strMasterKeyAsInput.view());
    if (cboKeys->count() > 0) {
        const QString replace = GetText(70) + CrLf + strStoredKeysFile + CrLf + GetText(67);
        if (desktop().messageBox(replace, MsgIcon::None, MsgButtons::YesNo,
                                 titleFrom(cmdDecryptStoredKeys))
            == MsgAnswer::No)
            return;
    }

    MasterKeyPrompt prompt = askMasterKey(false);
    if (!prompt.confirmed)
        return;

    QByteArray content;
    const QString readError = ReadKeyfileBytes(strStoredKeysFile, content);
    if (!readError.isEmpty()) {
        desktop().messageBox(readError, MsgIcon::Exclamation, MsgButtons::Ok, GetText(13));
        return;
    }
    std::vector<ListEntry> entries;
    bool complete = false;
    const int32_t r = DecryptKeyList(buffers.MessageWorkBuffer, content, prompt.typed.view(),
                                     entries, complete);
    forgetMasterKeyWork(buffers.MessageWorkBuffer);
    wipe(content);
    if (r > 0)
        rememberMasterKeyInUse(KeyTag::of(prompt.typed.view()));
    else
        rules.strMasterKeyAsInput.clear(); // a rejected key is not offered again
    prompt.typed.clear();
    if (r <= 0) {
        desktop().messageBox(GetText(71) + QStringLiteral("  ") + KeyfileErrorText(r) + CrLf
                                 + GetText(72),
                             MsgIcon::Exclamation, MsgButtons::Ok, GetText(13));
        return;
    }

    ComboDropDown list(*cboKeys);
    list.clear();
    for (const ListEntry& e : entries)
        list.append(e);
    list.setListIndex(-1);
    cboKeys->setVisible(true);
    cboKeys->setEnabled(true); // the caption below says the keys are shown
    cmdKeylistHideShow->setText(GetText(34));
    ShowKeyCount();

    desktop().messageBox(countText(qsizetype(entries.size()), 73, 74) + CrLf + CrLf + GetText(371),
                         MsgIcon::None, MsgButtons::Ok, titleFrom(cmdEncryptStoredKeys));
    // A foreign or damaged list ends at its first incomplete record: say so, rather
    // than let the user store the shortened list over the keyfile unawares.
    if (!complete)
        desktop().messageBox(GetText(402), MsgIcon::Exclamation, MsgButtons::Ok, GetText(13));
    InitUndoBuffer();
    KeyListMatchesKeyfile(entries);
    cboKeys->setFocus();
}

void frmMain::ShowKeyCount()
{
    const int n = cboKeys->count();
    lblNumKeysSpecified->setText(n == 0   ? GetText(31)
                                 : n == 1 ? GetText(32)
                                          : InsertCount(GetText(33), n));
}

void frmMain::cmdAddKey_Click()
{
    if (cboKeys->count() == 0 && FileExists(strStoredKeysFile)) {
        if (desktop().messageBox(GetText(343) + CrLf + GetText(344), MsgIcon::None,
                                 MsgButtons::YesNo, GetText(345))
            == MsgAnswer::Yes)
            cmdDecryptStoredKeys_Click();
    }
    frmKeyFrom& rules = keyFrom();
    frmKeyboardWithDisplay& dialog = rules.keyboard();
    dialog.txbKey->clear();
    rules.KeyboardWithDisplay();
    if (!dialog.blnUseThisKey)
        return;
    const QString entry = ComposeEntryText(dialog.txbTarget->text(), dialog.txbDate->text(),
                                           dialog.txbKey->secret().borrowed());
    dialog.txbKey->clear(); // the key now lives in the list only
    ComboDropDown list(*cboKeys);
    AddListEntry(list, entry, TodayJdn(), 0);
    cboKeys_Click();
    blnKeyListNotStored = true;
}

void frmMain::cmdKeyDetails_Click()
{
    if (cboKeys->count() == 0) {
        cmdAddKey->setFocus();
        return;
    }
    if (KeysHidden()) {
        TellKeysHidden(GetText(163));
        return;
    }
    frmKeyDetails& details = keyDetailsWindow();
    const int i = cboKeys->currentIndex();
    details.EntryText = i >= 0 ? cboKeys->itemText(i) : QString();
    details.EntryDay = i >= 0 ? cboKeys->itemData(i).toInt() : 0;
    desktop().showModal(details);
}

void frmMain::cmdDeleteKeyShown_Click()
{
    if (!cboKeys->isVisible() || KeysHidden()) {
        desktop().messageBox(GetText(59), MsgIcon::None, MsgButtons::Ok,
                             WithoutMnemonic(cmdDeleteKeyShown->text()));
        return;
    }
    ComboDropDown list(*cboKeys);
    DeleteListEntry(list);
    blnKeyListNotStored = true;
}

void frmMain::cmdUndoLastDeletion_Click()
{
    if (!cboKeys->isVisible() || KeysHidden()) {
        desktop().messageBox(GetText(60), MsgIcon::None, MsgButtons::Ok,
                             WithoutMnemonic(cmdUndoLastDeletion->text()));
        return;
    }
    if (DeletedEntries().count == 0) {
        desktop().messageBox(GetText(61), MsgIcon::Information, MsgButtons::Ok, GetText(62));
        return;
    }
    ComboDropDown list(*cboKeys);
    UndoListDeletion(list);
    // An undo takes back one deletion, not an addition, another deletion or a path change.
    blnKeyListNotStored = blnKeyfilePathChanged || !SameKeys(list.entries(), StoredKeyList);
}

void frmMain::KeyListMatchesKeyfile(const std::vector<ListEntry>& entries)
{
    StoredKeyList = entries;
    blnKeyfilePathChanged = false;
    blnKeyListNotStored = false;
}

bool frmMain::KeysHidden() const { return !cboKeys->isEnabled() && cboKeys->count() > 0; }

void frmMain::TellKeysHidden(const QString& title)
{
    // The button's caption as the user reads it: without its mnemonic marker.
    const QString caption = GetText(35);
    QString show;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && ++i == caption.size())
            break;
        show += caption[i];
    }
    desktop().messageBox(GetText(434).arg(show), MsgIcon::Information, MsgButtons::Ok, title);
    cmdKeylistHideShow->setFocus();
}

void frmMain::cmdKeylistHideShow_Click()
{
    if (cmdKeylistHideShow->text() == GetText(34)) {
        cmdKeylistHideShow->setText(GetText(35));
        HiddenKeyIndex = cboKeys->currentIndex();
        cboKeys->setCurrentIndex(-1);
        cboKeys->setEnabled(false);
    } else {
        cmdKeylistHideShow->setText(GetText(34));
        cboKeys->setCurrentIndex(HiddenKeyIndex);
        cboKeys->setEnabled(true);
    }
}

void frmMain::cmdSpecifyKeyfilePath_Click() { desktop().showModal(keyfilePathWindow()); }

void frmMain::cboKeys_Click()
{
    if (!isVisible())
        return;
    (optEncrypt->isChecked() ? cmdEncryptMessage : cmdDecryptMessage)->setFocus();
}

void frmMain::ResetKeyEntrySettings()
{
    frmKeyFrom& rules = keyFrom();
    rules.EraseMasterKey();
    rules.intMinKeyLength = DefaultMinKeyLength;
    rules.intMaxKeyLength = DefaultMaxKeyLength;
    frmKeyboardWithDisplay& dialog = rules.keyboard();
    dialog.blnEncryptingKeyList = dialog.blnDecryptingKeyList = false;
    dialog.chkEraseKey->setChecked(false);
    dialog.chkConcealChars->setChecked(false);
    dialog.ConcealAddModeKey = false;
}

void frmMain::InitKeyUndoList() { InitUndoBuffer(); }

void frmMain::SetKeyWindowsLanguageDependentText()
{
    keyFrom().keyboard().SetLanguageDependentText();
    keyDetailsWindow().SetLanguageDependentText();
    keyfilePathWindow().SetLanguageDependentText();
}
