/*
 * Checks the seam through which the program reaches the desktop: message boxes, the clipboard,
 * ending the program and file dialogs, plus the names the main window's controls carry. A
 * ScriptedDesktop, for as long as it lives, is what desktop() returns. It answers message boxes
 * from its answers queue and file dialogs from fileNames, and records each call in shown or
 * fileDialogs. It also keeps clipboard text, the secret flag and the end code in fields the tests
 * read back. A QtDesktop is driven directly to check the real clipboard's data, and CommonDialog
 * is checked for its filter form and the settings it keeps.
 */
#include "ShellTestSupport.h"

#include "platform/CommonDialog.h"
#include "platform/QtDesktop.h"
#include "platform/ScriptedDesktop.h"
#include "platform/SensitiveClipboard.h"
#include "ui/frmMain.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>

TEST(DesktopSeam, ScriptedDesktopAnswersFromItsQueueAndRecordsEveryMessage)
{
    ScriptedDesktop d;
    // Two answers for three calls, so the third call shows what happens once the queue has run
    // dry.
    d.answers = {MsgAnswer::No, MsgAnswer::Cancel};
    EXPECT_EQ(desktop().messageBox("first", MsgIcon::Exclamation, MsgButtons::YesNo, "T1"),
              MsgAnswer::No);
    EXPECT_EQ(desktop().messageBox("second", MsgIcon::Critical, MsgButtons::YesNoCancel),
              MsgAnswer::Cancel);
    // Nothing queued: the first button answers.
    EXPECT_EQ(desktop().messageBox("third", MsgIcon::None, MsgButtons::OkCancel), MsgAnswer::Ok);
    // Each call is recorded, the one answered by default included.
    ASSERT_EQ(d.shown.size(), 3u);
    EXPECT_EQ(d.shown[0].text, "first");
    EXPECT_EQ(d.shown[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(d.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(d.shown[0].title, "T1");
    // A call made without a title records an empty title.
    EXPECT_EQ(d.shown[1].title, "");
}

TEST(DesktopSeam, ScriptedDesktopReplacesTheDesktopInUseOnlyWhileItLives)
{
    // Kept so the end of the test can check that the earlier desktop is in use again once d is
    // gone.
    Desktop* before = &desktop();
    {
        ScriptedDesktop d;
        EXPECT_EQ(&desktop(), &d);
        desktop().clipboardSetText("abc");
        EXPECT_EQ(desktop().clipboardText(), "abc");
        desktop().clipboardClear();
        EXPECT_EQ(d.clipboard, "");
        // On the scripted desktop endProgram only records that it was called and with which code.
        desktop().endProgram(3);
        EXPECT_TRUE(d.ended);
        EXPECT_EQ(d.endCode, 3);
    }
    // Leaving the scope destroyed d, and desktop() is again the one in use before it.
    EXPECT_EQ(&desktop(), before);
}

TEST(DesktopSeam, SensitiveTextCarriesThePasswordManagerHintAndOtherTextDoesNot)
{
    QtDesktop qt; // the tests' fallback desktop is a scripted one
    QClipboard* clipboard = QApplication::clipboard();
    qt.clipboardSetSensitiveText("plain message");
    ASSERT_NE(clipboard->mimeData(), nullptr);
    EXPECT_EQ(clipboard->text(), "plain message");
    // Sensitive text carries a second format, SecretHintType, holding the bytes "secret", next to
    // the plain text.
    EXPECT_EQ(clipboard->mimeData()->data(SecretHintType), QByteArray("secret"));
    qt.clipboardSetText("armour");
    EXPECT_EQ(clipboard->text(), "armour");
    // Ordinary text replaces the whole clipboard data, so the hint left by the sensitive text is
    // gone.
    EXPECT_FALSE(clipboard->mimeData()->hasFormat(SecretHintType));

    ScriptedDesktop d;
    desktop().clipboardSetSensitiveText("x");
    // The scripted desktop keeps the same distinction as a flag, which the next ordinary text
    // clears.
    EXPECT_TRUE(d.clipboardSecret);
    desktop().clipboardSetText("y");
    EXPECT_FALSE(d.clipboardSecret);
}

TEST(DesktopSeam, FileDialogFilterBecomesTheDesktopsForm)
{
    // Each "description | pattern" pair becomes "description (pattern)"; a description that
    // already shows its pattern stays as it is, an empty one leaves the bare pattern, and pairs
    // are joined by ";;".
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Text (*.txt) | *.txt", "Text (*.txt)"},
        {"All files | *.*", "All files (*.*)"},
        {" | *.*", "*.*"},
        {"Text files (*.txt) | *.txt | All files | *", "Text files (*.txt);;All files (*)"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommonDialog::desktopFilter(c.in), QString(c.out)) << c.in;
}

TEST(DesktopSeam, CommonDialogKeepsItsSettingsAndReportsCancelAsEmpty)
{
    ScriptedDesktop d;
    CommonDialog dlg;
    dlg.DialogTitle = "Open";
    dlg.Filter = "Text (*.txt) | *.txt";
    dlg.Flags = CommonDialog::OFN_FILEMUSTEXIST;
    // One file name queued, so only the first dialog gets an answer.
    d.fileNames = {"/tmp/a.txt"};
    EXPECT_EQ(dlg.ShowOpen(nullptr), "/tmp/a.txt");
    EXPECT_EQ(dlg.ShowSave(nullptr), ""); // nothing queued: cancelled
    // Both dialogs are recorded, the cancelled one included.
    ASSERT_EQ(d.fileDialogs.size(), 2u);
    EXPECT_FALSE(d.fileDialogs[0].save);
    EXPECT_EQ(d.fileDialogs[0].caption, "Open");
    EXPECT_EQ(d.fileDialogs[1].filter, "Text (*.txt)"); // the filter stayed
    EXPECT_TRUE(d.fileDialogs[1].save);
}

TEST(MainWindow, EveryControlCarriesItsNameAndArraysTheirElementNumbers)
{
    frmMain w;
    for (const char* name : {"optEncrypt",
                             "optDecrypt",
                             "txbText",
                             "lblTextbox",
                             "lblClipboard",
                             "lblNumKeysSpecified",
                             "cmdClearTextbox",
                             "cmdCopyFromClipboard",
                             "cmdEnlargeTextbox",
                             "cmdEncryptMessage",
                             "cmdDecryptMessage",
                             "cboKeys",
                             "cmdAddKey",
                             "cmdKeyDetails",
                             "cmdDeleteKeyShown",
                             "cmdUndoLastDeletion",
                             "cmdKeylistHideShow",
                             "cmdDecryptStoredKeys",
                             "cmdEncryptStoredKeys",
                             "cmdSpecifyKeyfilePath",
                             "lblLanguage",
                             "cboLanguage",
                             "cmdHelp",
                             "cmdQuit",
                             "Clock"})
        EXPECT_NE(w.findChild<QObject*>(name), nullptr) << name;
    // The three file boxes share the object name "txbFile"; each one's position in the array is
    // kept in its "Index" property.
    const auto files = w.findChildren<QLineEdit*>("txbFile");
    ASSERT_EQ(files.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(w.txbFile[i]->property("Index").toInt(), i);
    EXPECT_EQ(w.findChildren<QPushButton*>("cmdLoadSaveTextbox").size(), 2);
    // Constructing a frmMain makes it the window mainWindow() returns.
    EXPECT_EQ(mainWindow(), &w);
}
