/*
 * Builds the large text dialog for the main window: a plain text box with copy and close buttons,
 * created as children of the dialog so Qt deletes them with it. The show, resize, close and reject
 * events pass straight to QDialog.
 */
#include "shell/frmLargeTextbox.h"

#include "shell/frmMain.h"

#include <QPlainTextEdit>
#include <QPushButton>

// The main window is both the Qt parent and the pointer kept in main_.
frmLargeTextbox::frmLargeTextbox(frmMain* main) : QDialog(main), main_(main)
{
    setObjectName(QStringLiteral("frmLargeTextbox"));
    txbText = new QPlainTextEdit(this);
    txbText->setObjectName(QStringLiteral("txbText"));
    cmdCopyToClipboard = new QPushButton(this);
    cmdCopyToClipboard->setObjectName(QStringLiteral("cmdCopyToClipboard"));
    cmdClose = new QPushButton(this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
}

void frmLargeTextbox::cmdCopyToClipboard_Click() {}
void frmLargeTextbox::cmdClose_Click() {}
void frmLargeTextbox::UpdateCopyButton() {}
void frmLargeTextbox::showEvent(QShowEvent* event) { QDialog::showEvent(event); }
void frmLargeTextbox::resizeEvent(QResizeEvent* event) { QDialog::resizeEvent(event); }
void frmLargeTextbox::closeEvent(QCloseEvent* event) { QDialog::closeEvent(event); }
void frmLargeTextbox::reject() { QDialog::reject(); }
void frmLargeTextbox::Form_Activate() {}
void frmLargeTextbox::layoutControls() {}
