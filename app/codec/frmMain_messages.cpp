// The message commands of the main window: mode switch, encrypt, decrypt, the three
// file slots, copy from clipboard, the clickable size labels and the size-limit message.
#include "shell/frmMain.h"

void frmMain::optEncrypt_Click()
{
    // wired by the message work
}

void frmMain::optDecrypt_Click()
{
    // wired by the message work
}

void frmMain::cmdEncryptMessage_Click()
{
    // wired by the message work
}

void frmMain::cmdDecryptMessage_Click()
{
    // wired by the message work
}

void frmMain::cmdAppendSaveFile_Click(int)
{
    // wired by the message work
}

void frmMain::cmdClearFile_Click(int)
{
    // wired by the message work
}

void frmMain::cmdCopyFromClipboard_Click()
{
    // wired by the message work
}

void frmMain::lblClipboard_Click()
{
    // wired by the message work
}

void frmMain::lblTextbox_Click()
{
    // wired by the message work
}

void frmMain::TooLargeErrMsg(const QString&)
{
    // wired by the message work
}

void frmMain::SetMessageWindowsLanguageDependentText()
{
    // wired by the message work
}
