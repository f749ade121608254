// The text box tools of the main window and its status labels.
#include "shell/frmMain.h"

void frmMain::cmdClearTextbox_Click() {}
void frmMain::cmdLoadSaveTextbox_Click(int) {}
void frmMain::cmdEnlargeTextbox_Click() {}
void frmMain::UpdateTextboxLabel() {}
void frmMain::UpdateClipboardLabel() {}
void frmMain::ShowErrorMessage(int, const QString&, const QString&) {}
void frmMain::Clock_Timer() {}
void frmMain::cmdHelp_Click() {}
