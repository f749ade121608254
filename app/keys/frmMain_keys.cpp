// The key commands of the main window: store and fetch the key list, add, details,
// delete, undo, hide/show, keyfile location, key count, and the key work's start-up hooks.
// (InitKeyfilePath, the first-run keyfile path, lives with start-up in shell/.)
#include "shell/frmMain.h"

void frmMain::cmdEncryptStoredKeys_Click()
{
    // wired by the key list work
}

void frmMain::cmdDecryptStoredKeys_Click()
{
    // wired by the key list work
}

void frmMain::cmdAddKey_Click()
{
    // wired by the key list work
}

void frmMain::cmdKeyDetails_Click()
{
    // wired by the key list work
}

void frmMain::cmdDeleteKeyShown_Click()
{
    // wired by the key list work
}

void frmMain::cmdUndoLastDeletion_Click()
{
    // wired by the key list work
}

void frmMain::cmdKeylistHideShow_Click()
{
    // wired by the key list work
}

void frmMain::cmdSpecifyKeyfilePath_Click()
{
    // wired by the key list work
}

void frmMain::cboKeys_Click()
{
    // wired by the key list work
}

void frmMain::ShowKeyCount()
{
    // wired by the key list work
}

void frmMain::ResetKeyEntrySettings()
{
    // wired by the key list work
}

void frmMain::InitKeyUndoList()
{
    // wired by the key list work
}

void frmMain::SetKeyWindowsLanguageDependentText()
{
    // wired by the key list work
}
