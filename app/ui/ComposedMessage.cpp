/*
 * Copies the main window's message out for both modes and back in. Index 0 is the encrypt mode and
 * 1 is decrypt. The kept copies hold the hidden mode, while the shown mode's text, file names and
 * size captions live in the controls, so those entries are read from and written to the controls.
 */
#include "ui/ComposedMessage.h"

#include "crypt/MessageBuffers.h"
#include "ui/TextboxText.h"
#include "ui/frmMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>

ComposedMessage SetAsideMessage(const frmMain& w)
{
    ComposedMessage m;
    m.encrypt = w.blnEncrypt;
    m.text = w.SavedText;
    m.fileNames = w.SlotFileNames;
    m.sizeCaptions = w.SlotSizeCaptions;
    m.saved = w.SlotSaved;
    m.receivedFiles = w.buffers.AttachedFileData;
    // The shown mode's contents are in the controls, not in the kept copies.
    const int shown = w.blnEncrypt ? 0 : 1;
    m.text[shown] = TextboxText(w.txbText);
    for (int i = 0; i < 3; ++i) {
        m.fileNames[i][shown] = w.txbFile[i]->text();
        m.sizeCaptions[i][shown] = w.lblFilesize[i]->text();
    }
    return m;
}

void PutBackMessage(frmMain& w, const ComposedMessage& m)
{
    w.SavedText = m.text;
    w.SlotFileNames = m.fileNames;
    w.SlotSizeCaptions = m.sizeCaptions;
    w.SlotSaved = m.saved;
    w.buffers.AttachedFileData = m.receivedFiles;
    const int shown = m.encrypt ? 0 : 1;
    SetTextboxText(w.txbText, m.text[shown]);
    for (int i = 0; i < 3; ++i) {
        w.txbFile[i]->setText(m.fileNames[i][shown]);
        w.lblFilesize[i]->setText(m.sizeCaptions[i][shown]);
    }
    // The mode is already the shown one, so its option only sets up the controls.
    w.blnEncrypt = m.encrypt;
    QRadioButton* option = m.encrypt ? w.optEncrypt : w.optDecrypt;
    {
        // Checking is silent and the mode's click handler is called directly, so it runs exactly
        // once even when the button was already checked.
        const QSignalBlocker quiet(option);
        option->setChecked(true);
    }
    if (m.encrypt)
        w.optEncrypt_Click();
    else
        w.optDecrypt_Click();
    w.UpdateTextboxLabel();
}
