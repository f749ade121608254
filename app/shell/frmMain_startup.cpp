// Start-up, the parameters file and shutdown of the main window.
#include "shell/frmMain.h"

#include "platform/Desktop.h"

bool frmMain::Form_Load() { return true; }
void frmMain::SelectInitialMode() {}
bool frmMain::InitializeMainWindow() { return true; }
bool frmMain::ReadParametersFile() { return false; }
void frmMain::InitKeyfilePath() {}
void frmMain::WriteParametersFile() {}
void frmMain::cmdQuit_Click() {}
