// Captions in the current language and the language switch of the main window.
#include "shell/frmMain.h"

void frmMain::SetLanguageDependentText() {}
void frmMain::cboLanguage_Click() {}
void frmMain::lblLanguage_DblClick() {}
