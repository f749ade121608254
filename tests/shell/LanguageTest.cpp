/*
 * Tests that switching the program language, by the language box or by a double click on its
 * label, recaptions the main window and its help and large-textbox windows, changes the layout and
 * fonts for the new language, and records the choice in the registry and, on quit, in the
 * parameters file. Each test starts the fixture's window with startUp(). Expected captions come
 * from the catalogue through GetText, never from literal strings. A registry write is detected by
 * deleting the registry file first and checking whether it comes back.
 */
#include "ShellTestSupport.h"

#include "platform/Twips.h"
#include "shell/ParametersFile.h"
#include "support/Registry.h"
#include "ui/ClickLabel.h"
#include "ui/frmHelp.h"
#include "ui/frmLargeTextbox.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using Language = ShellTest;

namespace {

// Every caption the language switch places on the main window and the shell's windows.
struct Caption {
    // Label used only in failure messages.
    const char* what;
    // Catalogue number whose text the caption must equal.
    int text;
    // Reads the caption the window shows right now.
    std::function<QString(frmMain&)> read;
};

// Builds the table anew on each call; the lambdas take the window as an argument, so one table
// serves any window.
std::vector<Caption> captions()
{
    // The slot entries check slots 0 and 2 only; chopped(3) drops the trailing three characters "
    // &N", so a caption followed by " &1" compares as the caption alone. Both close buttons share
    // number 101.
    return {
        {"lblLanguage", 187, [](frmMain& w) { return w.lblLanguage->text(); }},
        {"optEncrypt", 1, [](frmMain& w) { return w.optEncrypt->text(); }},
        {"optDecrypt", 2, [](frmMain& w) { return w.optDecrypt->text(); }},
        {"cmdClearTextbox", 6, [](frmMain& w) { return w.cmdClearTextbox->text(); }},
        {"cmdCopyFromClipboard", 7, [](frmMain& w) { return w.cmdCopyFromClipboard->text(); }},
        {"cmdLoadSaveTextbox(0)", 8, [](frmMain& w) { return w.cmdLoadSaveTextbox[0]->text(); }},
        {"cmdLoadSaveTextbox(1)", 9, [](frmMain& w) { return w.cmdLoadSaveTextbox[1]->text(); }},
        {"cmdEnlargeTextbox", 10, [](frmMain& w) { return w.cmdEnlargeTextbox->text(); }},
        // The slot buttons add their number as their Alt letter.
        {"cmdAppendSaveFile(0)", 14,
         [](frmMain& w) { return w.cmdAppendSaveFile[0]->text().chopped(3); }},
        {"cmdAppendSaveFile(2)", 14,
         [](frmMain& w) { return w.cmdAppendSaveFile[2]->text().chopped(3); }},
        {"cmdDecryptStoredKeys", 16, [](frmMain& w) { return w.cmdDecryptStoredKeys->text(); }},
        {"cmdEncryptStoredKeys", 17, [](frmMain& w) { return w.cmdEncryptStoredKeys->text(); }},
        {"cmdKeylistHideShow", 34, [](frmMain& w) { return w.cmdKeylistHideShow->text(); }},
        {"cmdSpecifyKeyfilePath", 19, [](frmMain& w) { return w.cmdSpecifyKeyfilePath->text(); }},
        {"cmdAddKey", 20, [](frmMain& w) { return w.cmdAddKey->text(); }},
        {"cmdKeyDetails", 21, [](frmMain& w) { return w.cmdKeyDetails->text(); }},
        {"cmdDeleteKeyShown", 22, [](frmMain& w) { return w.cmdDeleteKeyShown->text(); }},
        {"cmdUndoLastDeletion", 23, [](frmMain& w) { return w.cmdUndoLastDeletion->text(); }},
        {"cmdEncryptMessage", 24, [](frmMain& w) { return w.cmdEncryptMessage->text(); }},
        {"cmdDecryptMessage", 25, [](frmMain& w) { return w.cmdDecryptMessage->text(); }},
        {"cmdHelp", 28, [](frmMain& w) { return w.cmdHelp->text(); }},
        {"cmdQuit", 36, [](frmMain& w) { return w.cmdQuit->text(); }},
        {"lblSaved", 509, [](frmMain& w) { return w.lblSaved[2]->text(); }},
        {"help title", 100, [](frmMain& w) { return w.helpWindow()->windowTitle(); }},
        {"help cmdClose", 101, [](frmMain& w) { return w.helpWindow()->cmdClose->text(); }},
        {"large cmdCopyToClipboard", 175,
         [](frmMain& w) { return w.largeTextboxWindow()->cmdCopyToClipboard->text(); }},
        {"large cmdClose", 101,
         [](frmMain& w) { return w.largeTextboxWindow()->cmdClose->text(); }},
        {"language box 0", 200, [](frmMain& w) { return w.cboLanguage->itemText(0); }},
        {"language box 1", 201, [](frmMain& w) { return w.cboLanguage->itemText(1); }},
    };
}

// LanguageIndex is swapped only around GetText and restored at once, so the check leaves the
// window's language state as it found it. An empty catalogue entry is reported first, so two empty
// strings can never pass as equal.
void expectCaptionsIn(frmMain& w, int language)
{
    for (const Caption& c : captions()) {
        const int16_t saved = LanguageIndex;
        LanguageIndex = static_cast<int16_t>(language);
        const QString expected = GetText(c.text);
        LanguageIndex = saved;
        EXPECT_FALSE(expected.isEmpty()) << c.what;
        EXPECT_EQ(c.read(w), expected) << c.what << " in language " << language;
    }
}

// Checks the layout rules for one language: each option button fits its caption set in bold, the
// encrypt option has a language-dependent minimum width, and the decrypt option has a minimum x
// and width. The distance from the encrypt option's width to the decrypt option's x stays within
// 50 to 125 twips. The buttons use 10 point in English and 8 point otherwise.
void expectLayoutOf(frmMain& w, int language)
{
    // 1 or 0; it picks each pair of twips values, e.g. 3375 in English and 2750 otherwise for the
    // encrypt option.
    const int english = language == LanguageEnglish;
    // The places of the language, widened only as far as a caption needs.
    for (QRadioButton* option : {w.optEncrypt, w.optDecrypt}) {
        QFont bold = option->font();
        bold.setBold(true);
        EXPECT_GE(option->width(), QFontMetrics(bold).horizontalAdvance(option->text()));
    }
    // The larger of the minimum and the size hint; with the 40-pixel allowance below, the option
    // may not grow much past what its caption needs.
    const int encryptWidth = qMax(twipsToPixels(english ? 3375 : 2750),
                                  w.optEncrypt->sizeHint().width());
    EXPECT_GE(w.optEncrypt->width(), twipsToPixels(english ? 3375 : 2750));
    EXPECT_LE(w.optEncrypt->width(), encryptWidth + 40);
    EXPECT_GE(w.optDecrypt->x(), twipsToPixels(english ? 3500 : 2800));
    EXPECT_GE(w.optDecrypt->width(), twipsToPixels(english ? 4500 : 5500));
    const int gap = w.optDecrypt->x() - w.optEncrypt->width();
    // The one pixel on either side absorbs rounding in the twips-to-pixels conversion.
    EXPECT_GE(gap, twipsToPixels(50) - 1);
    EXPECT_LE(gap, twipsToPixels(125) + 1);
    EXPECT_EQ(w.cmdQuit->font().pointSize(), english ? 10 : 8);
    EXPECT_EQ(w.cmdEncryptMessage->font().pointSize(), english ? 10 : 8);
    const int copyWidth = english ? 2500 : 3500;
    EXPECT_EQ(w.largeTextboxWindow()->cmdCopyToClipboard->width(), twipsToPixels(copyWidth));
}

} // namespace

// Setting the box's index alone, with no click handler called, must switch LanguageIndex and
// PreviousLanguageIndex to German, recaption, relayout and store "DE". Quitting then ends the
// parameters file with the quoted index 1.
TEST_F(Language, ChoosingGermanRecaptionsEveryWindowAndReachesRegistryAndParameters)
{
    ASSERT_TRUE(startUp());
    expectCaptionsIn(*window, LanguageEnglish);
    expectLayoutOf(*window, LanguageEnglish);

    window->cboLanguage->setCurrentIndex(1);
    EXPECT_EQ(LanguageIndex, LanguageGerman);
    EXPECT_EQ(window->PreviousLanguageIndex, LanguageGerman);
    expectCaptionsIn(*window, LanguageGerman);
    expectLayoutOf(*window, LanguageGerman);
    EXPECT_EQ(RegistryGetString(HKEY_CURRENT_USER, SettingsKeyPath, "Language"), QString("DE"));

    window->cmdQuit_Click();
    // The second quoted line of the file holds the language index, in the format checked by the
    // parameters file tests.
    EXPECT_TRUE(readAll(parametersPath()).endsWith("\r\n\"1\"\r\n"));
}

// Index 0 is already current, so calling the click handler as for a click on the shown entry must
// change nothing. The registry file must stay absent, the language must stay English and the
// captions must be unchanged.
TEST_F(Language, SelectingTheActiveLanguageWritesNothing)
{
    ASSERT_TRUE(startUp());
    ASSERT_TRUE(QFile::remove(registryFile()));
    const QString before = window->optEncrypt->text();
    window->cboLanguage->setCurrentIndex(0);
    window->cboLanguage_Click(); // as a click on the entry already shown
    EXPECT_FALSE(QFile::exists(registryFile()));
    EXPECT_EQ(LanguageIndex, LanguageEnglish);
    EXPECT_EQ(window->optEncrypt->text(), before);
}

// Each double click toggles the language and writes the registry again. The registry file is
// removed before each toggle to prove the second one writes too. The first toggle calls the
// handler directly; the second emits the label's signal, so the connection is covered as well.
TEST_F(Language, DoubleClickOnTheLabelTogglesAndWritesEachTime)
{
    ASSERT_TRUE(startUp());
    ASSERT_TRUE(QFile::remove(registryFile()));
    window->lblLanguage_DblClick();
    EXPECT_EQ(LanguageIndex, LanguageGerman);
    EXPECT_EQ(window->cboLanguage->currentIndex(), 1);
    expectCaptionsIn(*window, LanguageGerman);
    EXPECT_EQ(RegistryGetString(HKEY_CURRENT_USER, SettingsKeyPath, "Language"), QString("DE"));

    ASSERT_TRUE(QFile::remove(registryFile()));
    emit window->lblLanguage->doubleClicked();
    EXPECT_EQ(LanguageIndex, LanguageEnglish);
    expectCaptionsIn(*window, LanguageEnglish);
    EXPECT_EQ(RegistryGetString(HKEY_CURRENT_USER, SettingsKeyPath, "Language"), QString("EN"));
}

// In decrypt mode with German chosen, slot button 1 shows text 15 followed by " &2", the slot's
// number plus one. The clipboard label shows text 213, and the textbox label shows text 12 with a
// count of 0 inserted.
TEST_F(Language, StatusLabelsAndSlotButtonsFollowTheLanguageAndMode)
{
    ASSERT_TRUE(startUp());
    window->optDecrypt->setChecked(true); // the mode switch is not needed for the captions
    window->cboLanguage->setCurrentIndex(1);
    EXPECT_EQ(window->cmdAppendSaveFile[1]->text(), textIn(1, 15) + " &2");
    EXPECT_EQ(window->lblClipboard->text(), textIn(1, 213));
    EXPECT_EQ(window->lblTextbox->text(), InsertCount(textIn(1, 12), 0));
}

// A disabled key box stands for hidden keys; after the switch the hide/show button must show text
// 35, not the 34 that the caption table expects in the default state.
TEST_F(Language, HiddenKeysKeepTheirShowCaptionAcrossALanguageSwitch)
{
    ASSERT_TRUE(startUp());
    window->cboKeys->setEnabled(false); // the keys are hidden
    window->cboLanguage->setCurrentIndex(1);
    EXPECT_EQ(window->cmdKeylistHideShow->text(), textIn(1, 35));
}
