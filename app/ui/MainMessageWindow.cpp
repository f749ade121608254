/*
 * Adapts the main window to the codec's MessageWindow interface: each override reads or writes one
 * of frmMain's widgets through the reference w, and the file slot methods index its per-slot
 * arrays by slot. ShowMessageResult turns the outcome of a codec command into what the user sees.
 */
#include "ui/MainMessageWindow.h"

#include "platform/Desktop.h"
#include "ui/TextboxText.h"
#include "ui/frmMain.h"
#include "ui/frmTest.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <new>

SelfTestLink& MainMessageWindow::selfTest() { return *w.testWindow(); }

QString MainMessageWindow::text() const { return TextboxText(w.txbText); }

bool MainMessageWindow::setText(const QString& text)
{
    // A text too large to allocate comes back as false, not as a bad_alloc thrown into the codec's
    // call.
    try {
        SetTextboxText(w.txbText, text);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

QString MainMessageWindow::slotText(int slot) const { return w.txbFile[slot]->text(); }

void MainMessageWindow::setSlotText(int slot, const QString& text)
{
    w.txbFile[slot]->setText(text);
}

void MainMessageWindow::showSlotSize(int slot, const QString& sizeCaption)
{
    w.lblFilesize[slot]->setText(sizeCaption);
    w.lblFilesize[slot]->setVisible(true);
    w.cmdAppendSaveFile[slot]->setEnabled(true);
}

// Removes every trace of a received file from the slot: path, size caption, saved mark and
// SlotSaved flag. It also disables the Append or Save button, which only showSlotSize enables
// again.
void MainMessageWindow::clearReceivedSlot(int slot)
{
    w.txbFile[slot]->clear();
    w.lblFilesize[slot]->clear();
    w.lblFilesize[slot]->setVisible(false);
    w.lblSaved[slot]->setVisible(false);
    w.SlotSaved[slot] = false;
    w.cmdAppendSaveFile[slot]->setEnabled(false);
}

QString MainMessageWindow::selectedKeyEntry() const
{
    // With nothing selected, currentIndex is -1 and itemText gives an empty string.
    return w.cboKeys->itemText(w.cboKeys->currentIndex());
}

void MainMessageWindow::selectDecryptMode()
{
    w.optDecrypt->setChecked(true);
    // repaint draws the checked button at once, not when control next returns to the event loop.
    w.optDecrypt->repaint();
}

bool ShowMessageResult(const MessageResult& result)
{
    desktop().show(result.message);
    // The program ends only after the message has been shown, so the user has read why.
    if (result.endsProgram)
        desktop().endProgram(1);
    return result.ok();
}
