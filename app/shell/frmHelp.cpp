/*
 * Builds the help dialog: a read-only plain text box and a close button, both created as children
 * of the dialog so Qt deletes them with it.
 */
#include "shell/frmHelp.h"

#include "shell/frmMain.h"

#include <QPlainTextEdit>
#include <QPushButton>

frmHelp::frmHelp(frmMain* main) : QDialog(main), MinimumWidth(3000), MinimumHeight(3000), main_(main)
{
    setObjectName(QStringLiteral("frmHelp"));
    txbHelpScreen = new QPlainTextEdit(this);
    txbHelpScreen->setObjectName(QStringLiteral("txbHelpScreen"));
    txbHelpScreen->setReadOnly(true);
    cmdClose = new QPushButton(this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
}

void frmHelp::SetHelpScreen() {}
// Closing only hides the dialog, so it and its text stay for the next showing.
void frmHelp::cmdClose_Click() { hide(); }
void frmHelp::showEvent(QShowEvent* event) { QDialog::showEvent(event); }
void frmHelp::resizeEvent(QResizeEvent* event) { QDialog::resizeEvent(event); }
void frmHelp::Form_Activate() {}
void frmHelp::layoutControls() {}
