/*
 * Tests the main window's text box tools after a normal start. The scripted desktop feeds chosen
 * paths from desk.fileNames, and a dialog with no queued name counts as cancelled. It records each
 * file dialog's save flag, caption, filter, suffix and folder in desk.fileDialogs, and it runs
 * desk.modalActions inside modal dialogs. Tests cover the saved and loaded encoding, per-kind
 * dialog filters and folders, error messages, the size limit, the character-count labels, and the
 * large text box window.
 */
#include "ShellTestSupport.h"

#include "platform/Twips.h"
#include "shell/LastFolder.h"
#include "support/StrProc.h"
#include "ui/ClickLabel.h"
#include "ui/TextboxText.h"
#include "ui/frmLargeTextbox.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextCursor>

using Textbox = ShellTest;

TEST_F(Textbox, SavingThreeLettersWritesFourBytes)
{
    ASSERT_TRUE(startUp());
    window->txbText->setPlainText("abc");
    const QString path = user.path("three.txt");
    desk.fileNames = {path};
    // Argument 1 saves and 0 loads.
    window->cmdLoadSaveTextbox_Click(1);
    // A final line feed is appended, so three letters become four bytes.
    EXPECT_EQ(readAll(path), QByteArray("abc\n"));
    EXPECT_TRUE(window->LastSaveError.isEmpty());
    ASSERT_EQ(desk.fileDialogs.size(), 1u);
    EXPECT_TRUE(desk.fileDialogs[0].save);
    EXPECT_TRUE(desk.fileDialogs[0].confirmOverwrite); // the program itself does not ask
    EXPECT_EQ(desk.fileDialogs[0].caption, textIn(0, 45));
}

TEST_F(Textbox, SavedTextIsUtf8WithLineFeedsAndLoadsBackUnchanged)
{
    ASSERT_TRUE(startUp());
    // Non-ASCII letters, a non-breaking space and the euro sign exercise UTF-8, alongside an empty
    // line and no trailing newline.
    const QString text = QString::fromUtf8("Grüße, «Ann»\nzweite Zeile\u00A0€\n\nEnde");
    window->txbText->setPlainText(text);
    const QString path = user.path("text.txt");
    desk.fileNames = {path};
    window->cmdLoadSaveTextbox_Click(1);
    // The file is UTF-8 with LF line ends plus one appended LF.
    EXPECT_EQ(readAll(path), text.toUtf8() + "\n");

    window->cmdClearTextbox_Click();
    EXPECT_TRUE(window->txbText->toPlainText().isEmpty());
    // After clearing, the label shows text 12 with the count 0.
    EXPECT_EQ(window->lblTextbox->text(), InsertCount(textIn(0, 12), 0));

    desk.fileNames = {path};
    window->cmdLoadSaveTextbox_Click(0);
    // TextboxText gives CRLF line ends; the appended LF comes back as a final CRLF.
    EXPECT_EQ(TextboxText(window->txbText), WithCrLf(text) + "\r\n");
    ASSERT_EQ(desk.fileDialogs.size(), 2u);
    EXPECT_FALSE(desk.fileDialogs[1].save);
    EXPECT_EQ(desk.fileDialogs[1].caption, textIn(0, 42));
    // The load filter lists text files (*.txt) first, then all files.
    EXPECT_EQ(desk.fileDialogs[1].filter, textIn(0, 43) + " (*.txt);;" + textIn(0, 48) + " (*)");
    EXPECT_TRUE(desk.shown.empty());
}

TEST_F(Textbox, EachKindOfFileDialogHasItsOwnFilterInTheCurrentLanguage)
{
    ASSERT_TRUE(startUp());
    // Choosing German in the combo box makes every later dialog use language 1.
    window->cboLanguage->setCurrentIndex(LanguageGerman);
    const QString textFiles = textIn(1, 43) + " (*.txt);;" + textIn(1, 48) + " (*)";
    const QString allFiles = textIn(1, 48) + " (*)";

    // Load text, then Save file 2 of a received message: the second dialog must not keep
    // the text dialog's filter, nor add its extension.
    window->cmdLoadSaveTextbox_Click(0); // cancelled
    window->optDecrypt->setChecked(true);
    window->txbFile[1]->setText("photo");
    // Slot 1 holds received data, so Save file opens a dialog.
    window->buffers.AttachedFileData[1] = "received";
    window->cmdAppendSaveFile_Click(1); // cancelled
    // Non-empty text, so Save opens its dialog instead of the empty-box message.
    window->txbText->setPlainText("x");
    window->cmdLoadSaveTextbox_Click(1); // cancelled

    ASSERT_EQ(desk.fileDialogs.size(), 3u);
    const struct {
        const char* what;
        QString caption, filter, suffix;
    } expected[] = {
        {"load text", textIn(1, 42), textFiles, ""},
        {"save file", textIn(1, 56), allFiles, ""},
        {"save text", textIn(1, 45), textFiles, "txt"},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(desk.fileDialogs[i].caption, expected[i].caption) << expected[i].what;
        EXPECT_EQ(desk.fileDialogs[i].filter, expected[i].filter) << expected[i].what;
        // Only saving text adds the txt suffix.
        EXPECT_EQ(desk.fileDialogs[i].defaultSuffix, expected[i].suffix) << expected[i].what;
    }
}

TEST_F(Textbox, TextDialogsOpenInTheFolderUsedLastForText)
{
    ASSERT_TRUE(startUp());
    ASSERT_TRUE(QDir().mkpath(user.path("letters")));
    // A file without an extension, inside a subfolder.
    const QString path = user.path("letters/note");
    ASSERT_TRUE(writeAll(path, "hi\n"));
    desk.fileNames = {path};
    window->cmdLoadSaveTextbox_Click(0);
    window->cmdLoadSaveTextbox_Click(1); // cancelled
    ASSERT_EQ(desk.fileDialogs.size(), 2u);
    // No text folder is remembered yet, so the first dialog opens at the current directory.
    EXPECT_EQ(desk.fileDialogs[0].dir, QDir::currentPath());
    // Once a file is loaded, its folder is where the next text dialog opens.
    EXPECT_EQ(desk.fileDialogs[1].dir, user.path("letters"));
    // Kept in the settings for the next start; other kinds of dialog keep their own.
    EXPECT_EQ(LastFolder(FolderKind::TextFile), user.path("letters"));
    EXPECT_EQ(LastFolder(FolderKind::Attach), QString());
}

TEST_F(Textbox, FailuresOfTheTextBoxToolsShowTheirMessages)
{
    ASSERT_TRUE(startUp());
    struct Case {
        const char* name;
        std::function<void()> act;
        std::function<QString()> text;
        MsgIcon icon;
        std::function<QString()> title;
    };
    const QString folder = user.path("a-folder");
    QDir().mkpath(folder);
    const Case cases[] = {
        {"save empty",
         [&] {
             window->txbText->clear();
             window->cmdLoadSaveTextbox_Click(1);
         },
         [] { return textIn(0, 44); }, MsgIcon::Exclamation, [] { return QString(); }},
        {"enlarge empty",
         [&] {
             window->txbText->clear();
             window->cmdEnlargeTextbox_Click();
         },
         [] { return textIn(0, 44); }, MsgIcon::Exclamation, [] { return QString(); }},
        {"load missing",
         [&] {
             window->txbText->setPlainText("x");
             desk.fileNames = {user.path("gone.txt")};
             window->cmdLoadSaveTextbox_Click(0);
         },
         [&] { return textIn(0, 414).arg(user.path("gone.txt")); }, MsgIcon::Critical,
         [] { return QString(); }},
        {"save over a folder",
         [&] {
             window->txbText->setPlainText("x");
             desk.fileNames = {folder};
             window->cmdLoadSaveTextbox_Click(1);
         },
         [&] { return window->LastSaveError; }, MsgIcon::Exclamation, [] { return textIn(0, 13); }},
        {"load a folder",
         [&] {
             desk.fileNames = {folder};
             window->cmdLoadSaveTextbox_Click(0);
         },
         [] { return QString(); }, MsgIcon::Critical, [] { return QString(); }},
    };
    for (const Case& c : cases) {
        desk.shown.clear();
        c.act();
        ASSERT_EQ(desk.shown.size(), 1u) << c.name;
        // Exact text is checked only where a case gives one.
        if (!c.text().isEmpty()) {
            EXPECT_EQ(desk.shown[0].text, c.text()) << c.name;
        }
        EXPECT_FALSE(desk.shown[0].text.isEmpty()) << c.name;
        EXPECT_EQ(desk.shown[0].icon, c.icon) << c.name;
        EXPECT_EQ(desk.shown[0].buttons, MsgButtons::Ok) << c.name;
        EXPECT_EQ(desk.shown[0].title, c.title()) << c.name;
    }
    // A missing file leaves the box empty.
    window->txbText->setPlainText("x");
    desk.fileNames = {user.path("gone.txt")};
    window->cmdLoadSaveTextbox_Click(0);
    EXPECT_TRUE(window->txbText->toPlainText().isEmpty());
}

TEST_F(Textbox, LoadTakesFilesOfAtMostAMebibyte)
{
    ASSERT_TRUE(startUp());
    // 40000 lines of 30 bytes make 1,200,000 bytes, cut down to exactly LargestTextboxText.
    QByteArray lines = QByteArray("A line of an ordinary letter.\n").repeated(40000);
    lines.truncate(LargestTextboxText);
    const QString path = user.path("largest.txt");
    ASSERT_TRUE(writeAll(path, lines));
    desk.fileNames = {path};
    window->cmdLoadSaveTextbox_Click(0);
    EXPECT_TRUE(desk.shown.empty());
    // The text is all ASCII, so bytes equal characters; a file exactly at the limit loads whole.
    EXPECT_EQ(window->txbText->toPlainText().size(), LargestTextboxText);

    // A file one byte over the limit is refused.
    ASSERT_TRUE(writeAll(path, lines + "x"));
    desk.fileNames = {path};
    window->cmdLoadSaveTextbox_Click(0);
    ASSERT_EQ(desk.shown.size(), 1u);
    // Fixed English text and title, not taken from the catalogue.
    EXPECT_EQ(desk.shown[0].text, "The file is too large for the text box.");
    EXPECT_EQ(desk.shown[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(desk.shown[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(desk.shown[0].title, "Error");
    EXPECT_EQ(window->txbText->toPlainText().size(), LargestTextboxText); // as it was
}

TEST_F(Textbox, CancelledDialogsChangeNothing)
{
    ASSERT_TRUE(startUp());
    window->txbText->setPlainText("keep me");
    // No names are queued, so both dialogs are cancelled.
    window->cmdLoadSaveTextbox_Click(0);
    window->cmdLoadSaveTextbox_Click(1);
    EXPECT_EQ(window->txbText->toPlainText(), "keep me");
    EXPECT_EQ(desk.fileDialogs.size(), 2u);
    EXPECT_TRUE(desk.shown.empty());
}

TEST_F(Textbox, AnEmptyFileLoadsAsAnEmptyTextBox)
{
    ASSERT_TRUE(startUp());
    const QString path = user.path("empty.txt");
    ASSERT_TRUE(writeAll(path, ""));
    window->txbText->setPlainText("old");
    desk.fileNames = {path};
    window->cmdLoadSaveTextbox_Click(0);
    EXPECT_TRUE(window->txbText->toPlainText().isEmpty());
    EXPECT_TRUE(desk.shown.empty());
}

TEST_F(Textbox, StatusLabelsCountCharactersWithTheirTexts)
{
    ASSERT_TRUE(startUp());
    const struct {
        const char* text;
        int count;
    } boxes[] = {{"", 0}, {"a", 1}, {"ab", 2}, {"a\nb", 4}};
    for (const auto& b : boxes) {
        window->txbText->setPlainText(b.text);
        window->Clock_Timer();
        // A count of 1 uses the singular text 11; every other count inserts the number into text
        // 12.
        const QString expected = b.count == 1 ? textIn(0, 11) : InsertCount(textIn(0, 12), b.count);
        EXPECT_EQ(window->lblTextbox->text(), expected) << b.text;
    }
    const struct {
        QString clip;
        int count;
    } clips[] = {{"", 0}, {"x", 1}, {QString(1500, 'x'), 1500}};
    for (const auto& c : clips) {
        desk.clipboard = c.clip;
        window->UpdateClipboardLabel();
        // An empty clipboard uses text 213, one character uses 26, and more characters insert the
        // count into 27.
        const QString expected = c.count == 0   ? textIn(0, 213)
                                 : c.count == 1 ? textIn(0, 26)
                                                : InsertCount(textIn(0, 27), c.count);
        EXPECT_EQ(window->lblClipboard->text(), expected);
        EXPECT_EQ(window->ReadClipboardAndUpdateLabel(), c.clip); // what the commands take
        EXPECT_EQ(window->lblClipboard->text(), expected);
    }
    // The count is formatted in the current locale, including any group separator for 1500.
    EXPECT_TRUE(window->lblClipboard->text().contains(QLocale().toString(1500)));
}

TEST_F(Textbox, ShowErrorMessageUsesTheOutOfMemoryTextOnlyForThatError)
{
    ASSERT_TRUE(startUp());
    const struct {
        int number;
        const char* error;
        const char* oom;
        const char* shown;
    } cases[] = {
        {7, "system text", "no memory", "no memory"},
        {7, "system text", "", "system text"},
        {5, "system text", "no memory", "system text"},
    };
    for (const auto& c : cases) {
        desk.shown.clear();
        window->ShowErrorMessage(c.number, c.error, c.oom);
        ASSERT_EQ(desk.shown.size(), 1u);
        EXPECT_EQ(desk.shown[0].text, QString(c.shown));
        EXPECT_EQ(desk.shown[0].icon, MsgIcon::Exclamation);
        EXPECT_EQ(desk.shown[0].title, textIn(0, 13));
    }
}

// The large text box while it is shown modally.
TEST_F(Textbox, LargeWindowCopiesTheSelectionOrAllAndReturnsItsText)
{
    ASSERT_TRUE(startUp());
    window->txbText->setPlainText("first line\nsecond line");
    // Runs while the large window is shown modally; the returned 0 is the dialog's result.
    desk.modalActions.push_back([&](QDialog& dialog) {
        auto& large = static_cast<frmLargeTextbox&>(dialog);
        EXPECT_EQ(large.txbText->toPlainText(), "first line\nsecond line");
        EXPECT_EQ(large.cmdCopyToClipboard->text(), textIn(0, 175));
        // The button is 2500 twips wide without a selection and 3750 with one.
        EXPECT_EQ(large.cmdCopyToClipboard->width(), twipsToPixels(2500));
        EXPECT_EQ(large.txbText->isReadOnly(), window->txbText->isReadOnly());

        // A selection: the caption says so, and only the selection is copied.
        QTextCursor c = large.txbText->textCursor();
        // Positions 6 to 15 of "first line\nsecond line" select "line\nseco", which is copied with
        // CRLF as "line\r\nseco".
        c.setPosition(6);
        c.setPosition(15, QTextCursor::KeepAnchor);
        large.txbText->setTextCursor(c);
        EXPECT_EQ(large.cmdCopyToClipboard->text(), textIn(0, 176));
        EXPECT_EQ(large.cmdCopyToClipboard->width(), twipsToPixels(3750));
        large.cmdCopyToClipboard->click();
        EXPECT_EQ(desk.clipboard, "line\r\nseco");
        // Copying clears the selection, and the caption returns to text 175.
        EXPECT_FALSE(large.txbText->textCursor().hasSelection());
        EXPECT_EQ(large.cmdCopyToClipboard->text(), textIn(0, 175));

        // No selection: everything.
        large.cmdCopyToClipboard->click();
        EXPECT_EQ(desk.clipboard, "first line\r\nsecond line");

        // Edits reach the main window when the window is closed by its close box.
        large.txbText->setPlainText("edited");
        large.close();
        return 0;
    });
    window->cmdEnlargeTextbox_Click();
    EXPECT_EQ(desk.modalShown, std::vector<QString>{"frmLargeTextbox"});
    EXPECT_EQ(window->txbText->toPlainText(), "edited");
    // The returned text puts the cursor at the start.
    EXPECT_EQ(window->txbText->textCursor().position(), 0);
}

TEST_F(Textbox, LargeWindowIsClearlyLargerThanTheTextBoxAndKeepsItsMinimumSize)
{
    ASSERT_TRUE(startUp());
    // The smallest main window, so the large window's minimum size decides.
    window->setGeometry(40, 60, 10, 10); // as small as the main window gets
    window->txbText->setPlainText("x");
    desk.modalActions.push_back([&](QDialog& dialog) {
        const QRect m = window->geometry();
        const QRect available = window->screen()->availableGeometry();
        EXPECT_EQ(dialog.windowTitle(), textIn(0, 415));
        // A quarter larger than the whole main window, as far as the screen allows.
        EXPECT_TRUE(available.contains(dialog.geometry()));
        // At least five quarters of the main window's size, capped by the available area; the
        // height cap leaves 40 pixels.
        EXPECT_GE(dialog.width(), qMin(m.width() * 5 / 4, available.width()));
        EXPECT_GE(dialog.height(), qMin(m.height() * 5 / 4, available.height() - 40));
        auto& large = static_cast<frmLargeTextbox&>(dialog);
        EXPECT_GT(large.txbText->width(), window->txbText->width());
        EXPECT_GT(large.txbText->height(), window->txbText->height() * 3 / 2);
        // A resize below the minimum is clamped to 9000 by 2000 twips.
        dialog.resize(20, 20);
        EXPECT_EQ(dialog.width(), twipsToPixels(9000));
        EXPECT_EQ(dialog.height(), twipsToPixels(2000));
        // The Close button returns the text as the close box does.
        large.txbText->setPlainText("from the button");
        large.cmdClose->click();
        EXPECT_FALSE(dialog.isVisible());
        return 0;
    });
    window->cmdEnlargeTextbox_Click();
    EXPECT_EQ(window->txbText->toPlainText(), "from the button");
}
