// Captions in the current language and the language switch of the main window.
#include "ui/frmMain.h"

#include "platform/QtTranslations.h"
#include "platform/Twips.h"
#include "support/StrProc.h"
#include "text/Language.h"
#include "text/ProgramText.h"
#include "ui/ClickLabel.h"
#include "ui/MainWindowInput.h"
#include "ui/frmHelp.h"
#include "ui/frmLargeTextbox.h"

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

// Where the two mode options sit, per language (twips): the German captions are longer.
struct OptionPlacement {
    int encryptWidth;
    int decryptLeft;
    int decryptWidth;
};

OptionPlacement optionPlacement(int languageIndex)
{
    if (languageIndex == LanguageEnglish)
        return {3375, 3500, 4500};
    return {2750, 2800, 5500};
}

// The height of a push button whose caption is set in font at the given size.
int buttonHeightAt(QFont font, int points)
{
    font.setPointSize(points);
    QPushButton probe(QStringLiteral("Ag"));
    probe.setFont(font);
    return probe.sizeHint().height();
}

} // namespace

// The width an option needs to show its caption whole, in bold (the selected one is bold).
static int boldWidth(QRadioButton* option)
{
    QRadioButton probe(option->text());
    QFont f = option->font();
    f.setBold(true);
    probe.setFont(f);
    return probe.sizeHint().width() + 4;
}

void frmMain::placeModeOptions()
{
    // The places per language, widened where the desktop's font needs more room than
    // they give, so that no caption is ever cut.
    const OptionPlacement p = optionPlacement(LanguageIndex);
    const int height = optEncrypt->sizeHint().height();
    const int encryptWidth = qMax(twipsToPixels(p.encryptWidth), boldWidth(optEncrypt));
    const int decryptLeft = qMax(twipsToPixels(p.decryptLeft), encryptWidth + twipsToPixels(125));
    const int decryptWidth = qMax(twipsToPixels(p.decryptWidth), boldWidth(optDecrypt));
    optEncrypt->setGeometry(0, 0, encryptWidth, height);
    optDecrypt->setGeometry(decryptLeft, 0, decryptWidth, height);
    optEncrypt->parentWidget()->setMinimumWidth(decryptLeft + decryptWidth);
}

void frmMain::SetLanguageDependentText()
{
    // Qt's own buttons and file dialogs speak the same language as the program.
    UseQtTranslations(LanguageIndex == LanguageGerman);

    // 1: the language box; refilling it is not a choice of the user
    {
        const QSignalBlocker quiet(cboLanguage);
        cboLanguage->clear();
        cboLanguage->addItem(GetText(200), 0);
        cboLanguage->addItem(GetText(201), 1);
        cboLanguage->setCurrentIndex(-1);
    }

    // The width the captions forced on the window, to give back when they get shorter.
    const int captionWidth = layout()->totalMinimumSize().width();
    const bool atCaptionWidth = width() <= captionWidth;

    // 2: button type size; every button keeps the height of the larger type, so that the
    // window does not change its rows' heights with the language
    const int points = LanguageIndex == LanguageEnglish ? 10 : 8;
    for (QPushButton* button : findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
        QFont f = button->font();
        f.setPointSize(points);
        button->setFont(f);
        button->setMinimumHeight(buttonHeightAt(f, 10));
    }

    // 3: captions of the main window and the place of the mode options
    lblLanguage->setText(GetText(187));
    optEncrypt->setText(GetText(1));
    optDecrypt->setText(GetText(2));
    placeModeOptions();
    cmdClearTextbox->setText(GetText(6));
    cmdCopyFromClipboard->setText(GetText(7));
    cmdLoadSaveTextbox[0]->setText(GetText(8));
    cmdLoadSaveTextbox[1]->setText(GetText(9));
    cmdEnlargeTextbox->setText(GetText(10));
    cmdDecryptStoredKeys->setText(GetText(16));
    cmdEncryptStoredKeys->setText(GetText(17));
    cmdSpecifyKeyfilePath->setText(GetText(19));
    cmdAddKey->setText(GetText(20));
    cmdKeyDetails->setText(GetText(21));
    cmdDeleteKeyShown->setText(GetText(22));
    cmdUndoLastDeletion->setText(GetText(23));
    cmdEncryptMessage->setText(GetText(24));
    cmdDecryptMessage->setText(GetText(25));
    cmdHelp->setText(GetText(28));
    cmdQuit->setText(GetText(36));

    // 4: the status labels in the new language
    UpdateTextboxLabel();
    UpdateClipboardLabel();
    ShowKeyCount();

    // 5: Append in encrypt mode (and during start-up), Save in decrypt mode
    const int slotCaption = optEncrypt->isChecked() || !blnStartupCompleted ? 14 : 15;
    for (int i = 0; i < 3; ++i) {
        cmdAppendSaveFile[i]->setText(SlotButtonCaption(slotCaption, i));
        lblSaved[i]->setText(GetText(509));
    }

    // 6: the hide/show button tells whether the keys are shown (hiding disables the list)
    const bool keysShown = !blnStartupCompleted
                           || (cboKeys->isVisibleTo(this) && cboKeys->isEnabled());
    cmdKeylistHideShow->setText(GetText(keysShown ? 34 : 35));

    SetAccessibleTexts();

    // 7: the other windows, open or not
    SetKeyWindowsLanguageDependentText();
    SetMessageWindowsLanguageDependentText();
    frmHelp* help = helpWindow();
    help->setWindowTitle(GetText(100));
    help->cmdClose->setText(GetText(101));
    help->SetHelpScreen();
    frmLargeTextbox* large = largeTextboxWindow();
    large->setWindowTitle(GetText(415));
    large->cmdCopyToClipboard->setText(GetText(175));
    large->cmdClose->setText(GetText(101));
    large->UpdateCopyButton();
    large->txbText->setAccessibleName(GetText(500));
    help->txbHelpScreen->setAccessibleName(GetText(504));

    // 8: a window as wide as the longer captions needed shrinks back with them
    layout()->activate();
    const int newCaptionWidth = layout()->totalMinimumSize().width();
    if (atCaptionWidth && newCaptionWidth < width())
        resize(newCaptionWidth, height());
}

void frmMain::SetAccessibleTexts()
{
    txbText->setAccessibleName(GetText(500));
    lblTextbox->setPressable(GetText(507));
    lblClipboard->setPressable(GetText(506));
    for (int i = 0; i < 3; ++i) {
        const QString slot = QString::number(i + 1);
        txbFile[i]->setAccessibleName(GetText(501).arg(slot));
        lblFilesize[i]->setAccessibleDescription(GetText(502).arg(slot));
        lblSaved[i]->setAccessibleDescription(GetText(508).arg(slot));
    }
    // On Linux a combo box reads as the item it shows and is labelled by its label: the
    // language label and the key count; the name serves elsewhere.
    cboKeys->setAccessibleName(GetText(503));
    cboLanguage->setAccessibleName(WithoutMnemonic(GetText(187)));
}

void frmMain::cboLanguage_Click()
{
    const int row = cboLanguage->currentIndex();
    if (row < 0)
        return;
    LanguageIndex = static_cast<int16_t>(cboLanguage->itemData(row).toInt());
    if (LanguageIndex != PreviousLanguageIndex) {
        SetLanguageDependentText();
        PreviousLanguageIndex = LanguageIndex;
        cboLanguage->setCurrentIndex(LanguageIndex);
        SaveLanguageSetting();
    }
    if (isVisible() && isEnabled())
        cmdDecryptStoredKeys->setFocus();
}

void frmMain::lblLanguage_DblClick()
{
    ToggleLanguage();
    cboLanguage->setCurrentIndex(LanguageIndex);
}
