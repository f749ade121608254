// The main window's message commands on the offscreen platform, driven through the
// scripted desktop: modes, encrypt, decrypt, append, save, clear, copy from clipboard.
#include "MainWindowFixture.h"

#include "codec/EncDecMsg.h"
#include "codec/Envelope.h"
#include "codec/SizeText.h"
#include "support/AtomicFileFaults.h"
#include "support/Cp1252.h"
#include "text/ProgramText.h"
#include "ui/ClickLabel.h"
#include "ui/MainWindowInput.h"
#include "ui/TextboxText.h"
#include "ui/frmMain.h"
#include "ui/frmTest.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>

#include <cerrno>

namespace {

// The line break of the clipboard armour and of the box texts these tests expect.
const QString CrLf = QStringLiteral("\r\n");

// Every printable Windows-1252 character, with tabs, no-break spaces and soft hyphens
// between lines that end in CR LF.
QByteArray EveryPrintableCp1252Byte()
{
    QByteArray bytes;
    // Each byte from 0x20 to 0xFF except 0x7F and the five bytes Windows-1252 leaves undefined.
    // After 0x3F, 0x5F, 0x9F, 0xBF, 0xDF and 0xFF (b % 32 == 31) a tab, no-break space, soft
    // hyphen and CR LF end the line; 0x7F is skipped before that check, so 0x60 to 0x9F share one
    // line.
    for (int b = 0x20; b <= 0xFF; ++b) {
        if (b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            continue;
        bytes += char(b);
        if (b % 32 == 31)
            bytes += "\t\xA0\xAD\r\n";
    }
    // An empty line, then a line that starts with a tab and has no line break, so text ending
    // without CR LF is covered too.
    return bytes + "\r\n\tend";
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as a marker no test expects, so the comparison fails
    // rather than passing as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

class MessageCommandsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The folder becomes the current directory, so relative names and the save dialog's
        // proposed folder resolve inside it.
        QDir::setCurrent(folder->path());
    }

    void ExpectMessage(size_t index, const QString& text, MsgIcon icon, const QString& title,
                       MsgButtons buttons = MsgButtons::Ok)
    {
        // An ASSERT in a helper ends only the helper; the index must exist before the message is
        // read.
        ASSERT_GT(scripted->shown.size(), index);
        const ShownMessage& m = scripted->shown[index];
        EXPECT_EQ(m.text, text);
        EXPECT_EQ(m.icon, icon);
        EXPECT_EQ(m.buttons, buttons);
        EXPECT_EQ(m.title, title);
    }
    void ExpectOnly(const QString& text, MsgIcon icon, const QString& title)
    {
        // Exactly one box must have been shown; the list is then cleared so the next command's
        // boxes are checked alone.
        EXPECT_EQ(scripted->shown.size(), 1u);
        ExpectMessage(0, text, icon, title);
        scripted->shown.clear();
    }

    void Append(int slot, const QString& path)
    {
        // Queues the path the scripted file dialog answers with when the slot's button opens it.
        scripted->fileNames.push_back(path);
        w->cmdAppendSaveFile[slot]->click();
    }

    // Encrypts the shown text and slots through the window; the clipboard gets the armour.
    void EncryptThroughWindow()
    {
        // The clipboard keeps the armour for the caller; the success box is dropped so it does not
        // count in later checks.
        w->cmdEncryptMessage->click();
        scripted->shown.clear();
    }
};

TEST_F(MessageCommandsTest, SwitchingModesKeepsEachModesTextAndSlots)
{
    // A message for decrypt mode, made through the window.
    w->txbText->setPlainText("received text");
    Append(1, MakeFile("in.bin", "IN"));
    EncryptThroughWindow();
    const QString armour = scripted->clipboard;
    // Slot 1's file travels in the message; clearing it here leaves slot 1 empty in the encrypt
    // draft below.
    w->cmdClearFile[1]->click();

    // Encrypt mode: a text and two slots.
    w->txbText->setPlainText("draft to send");
    const QString a = MakeFile("a.txt", "aaa");
    const QString c = MakeFile("c.txt", "ccc");
    Append(0, a);
    Append(2, c);

    // Decrypt mode shows its own, still empty, text and slots, read-only, with only the decrypt
    // command enabled.
    w->optDecrypt->setChecked(true);
    EXPECT_FALSE(w->blnEncrypt);
    EXPECT_TRUE(w->optDecrypt->font().bold());
    EXPECT_FALSE(w->optEncrypt->font().bold());
    EXPECT_TRUE(w->txbText->isReadOnly());
    EXPECT_TRUE(w->txbText->toPlainText().isEmpty());
    EXPECT_FALSE(w->cmdCopyFromClipboard->isEnabled());
    EXPECT_FALSE(w->cmdLoadSaveTextbox[0]->isEnabled());
    EXPECT_FALSE(w->cmdEncryptMessage->isEnabled());
    EXPECT_TRUE(w->cmdDecryptMessage->isEnabled());
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(w->txbFile[i]->text().isEmpty());
        EXPECT_EQ(w->cmdAppendSaveFile[i]->text(), SlotButtonCaption(15, i));
        EXPECT_FALSE(w->cmdAppendSaveFile[i]->isEnabled()); // nothing to save
        EXPECT_TRUE(w->cmdClearFile[i]->isHidden());
        EXPECT_TRUE(w->lblSaved[i]->isHidden());
    }

    // Decrypting fills decrypt mode's text and slots; the file sent from slot 1 arrives in slot 0.
    scripted->clipboard = armour;
    w->cmdDecryptMessage->click();
    ASSERT_EQ(w->txbText->toPlainText(), "received text");
    ASSERT_EQ(w->txbFile[0]->text(), "in.bin"); // the message's first file

    // Back in encrypt mode the draft and both attached files return, untouched by the decryption.
    w->optEncrypt->setChecked(true);
    EXPECT_TRUE(w->blnEncrypt);
    EXPECT_TRUE(w->optEncrypt->font().bold());
    EXPECT_FALSE(w->optDecrypt->font().bold());
    EXPECT_FALSE(w->txbText->isReadOnly());
    EXPECT_EQ(w->txbText->toPlainText(), "draft to send");
    EXPECT_EQ(w->txbFile[0]->text(), a);
    EXPECT_EQ(w->txbFile[1]->text(), "");
    EXPECT_EQ(w->txbFile[2]->text(), c);
    // A 3-byte file shows as 1 KB: sizes in these tests round up to whole kilobytes (3,000 bytes
    // give 3 KB, 9,000 give 9 KB).
    EXPECT_EQ(w->lblFilesize[0]->text(), "1 KB");
    for (int i : {0, 2}) {
        EXPECT_FALSE(w->lblFilesize[i]->isHidden());
        EXPECT_FALSE(w->cmdClearFile[i]->isHidden());
    }
    EXPECT_TRUE(w->cmdClearFile[1]->isHidden());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w->cmdAppendSaveFile[i]->text(), SlotButtonCaption(14, i));
        EXPECT_TRUE(w->cmdAppendSaveFile[i]->isEnabled());
        EXPECT_TRUE(w->lblSaved[i]->isHidden());
    }

    // Selecting the shown mode again changes nothing.
    w->optEncrypt_Click();
    EXPECT_EQ(w->txbText->toPlainText(), "draft to send");

    // Decrypt mode's received text and file come back too, its save button enabled only where a
    // file was received.
    w->optDecrypt->setChecked(true);
    EXPECT_EQ(w->txbText->toPlainText(), "received text");
    EXPECT_EQ(w->txbFile[0]->text(), "in.bin");
    EXPECT_TRUE(w->cmdAppendSaveFile[0]->isEnabled());
    EXPECT_FALSE(w->cmdAppendSaveFile[2]->isEnabled());
    EXPECT_TRUE(w->lblSaved[0]->isHidden()); // received, not yet saved
}

TEST_F(MessageCommandsTest, BothCommandsNeedAKeyListAndASelectedKey)
{
    // The focus checks below need a shown, active window.
    w->show();
    QApplication::setActiveWindow(w.get());
    for (bool encrypt : {true, false}) {
        SCOPED_TRACE(encrypt ? "encrypt" : "decrypt");
        if (encrypt)
            w->optEncrypt->setChecked(true);
        else
            w->optDecrypt->setChecked(true);
        QPushButton* command = encrypt ? w->cmdEncryptMessage : w->cmdDecryptMessage;
        // A clipboard that every refused command must leave as it is; it is checked after the
        // empty key list.
        scripted->clipboard = QString(400, u'A');
        w->txbText->setPlainText("x");

        // No key selected: an information box, and focus moves to the key list.
        w->cboKeys->setCurrentIndex(-1);
        command->click();
        ExpectOnly(GetText(371), MsgIcon::Information, GetText(370));
        EXPECT_TRUE(w->cboKeys->hasFocus());

        // Hidden keys are not "no key selected": the user learns how to show them.
        w->cmdKeylistHideShow->setText(GetText(34));
        w->cboKeys->setCurrentIndex(0);
        // With the list hidden, the box names the show caption without its '&' mnemonic marker and
        // focus goes to the hide/show button; the second click shows the list again with the
        // selection kept.
        w->cmdKeylistHideShow_Click();
        command->click();
        ExpectOnly(GetText(434).arg(QString(GetText(35)).remove(u'&')), MsgIcon::Information,
                   GetText(370));
        EXPECT_TRUE(w->cmdKeylistHideShow->hasFocus());
        w->cmdKeylistHideShow_Click();
        EXPECT_EQ(w->cboKeys->currentIndex(), 0);
        w->cboKeys->setCurrentIndex(-1);

        // An empty key list is a different failure: an exclamation box, focus on Add key,
        // clipboard untouched.
        w->cboKeys->clear();
        command->click();
        ExpectOnly(GetText(82), MsgIcon::Exclamation, GetText(64));
        EXPECT_TRUE(w->cmdAddKey->hasFocus());
        EXPECT_EQ(scripted->clipboard, QString(400, u'A'));

        // The test key is restored for the other mode's pass.
        w->cboKeys->addItem(TestEntry);
        w->cboKeys->setCurrentIndex(0);
    }
}

TEST_F(MessageCommandsTest, EncryptPutsExactlyTheArmouredLinesOnTheClipboard)
{
    w->txbText->setPlainText("Meet at noon.\nBring the papers.");
    Append(0, MakeFile("plan.pdf", QByteArray(5000, 'p')));
    scripted->clipboard = "old clipboard";
    // Encrypting replaces the old clipboard text.
    w->cmdEncryptMessage->click();

    const QString clip = scripted->clipboard;
    // The clipboard holds the armoured buffer exactly: every line ends in CR LF, so split leaves
    // one empty piece at the end, and each other line is non-empty and drawn only from letters,
    // digits, '.' and '!'.
    EXPECT_EQ(clip.toLatin1(), w->buffers.ArmouredText);
    ASSERT_TRUE(clip.endsWith(CrLf));
    const QStringList lines = clip.split(CrLf);
    EXPECT_TRUE(lines.last().isEmpty());
    for (qsizetype k = 0; k + 1 < lines.size(); ++k) {
        EXPECT_FALSE(lines[k].isEmpty());
        EXPECT_FALSE(lines[k].contains(u'\r') || lines[k].contains(u'\n'));
        for (QChar ch : lines[k])
            ASSERT_TRUE(ch.isLetterOrNumber() || ch == u'.' || ch == u'!')
                << lines[k].toStdString();
    }
    // The clipboard label shows the armour's character count.
    EXPECT_EQ(w->lblClipboard->text(), InsertCount(GetText(27), clip.size()));
    // One box tells both that the message is encrypted and where it went.
    ExpectOnly(GetText(83) + " (" + FormatBytes(clip.size(), false) + ") " + GetText(84) + CrLf
                   + GetText(85),
               MsgIcon::None, GetText(86));

    // A failed build leaves the clipboard alone.
    scripted->shown.clear();
    // With neither text nor file the build fails, GetText(340) is shown and the previous armour
    // stays on the clipboard.
    w->txbText->clear();
    w->cmdClearFile[0]->click();
    w->cmdEncryptMessage->click();
    ExpectOnly(GetText(340), MsgIcon::Exclamation, GetText(51));
    EXPECT_EQ(scripted->clipboard, clip);
}

TEST_F(MessageCommandsTest, DecryptChecksTheClipboardThenShowsTheMessage)
{
    w->txbText->setPlainText("Hello Ben");
    Append(0, MakeFile("x.bin", "0123456789"));
    Append(2, MakeFile("y.bin", QByteArray(3000, 'y')));
    EncryptThroughWindow();
    const QString armour = scripted->clipboard;
    w->optDecrypt->setChecked(true);

    // Each case pairs a clipboard with the text and title numbers of the refusal it must cause;
    // the text box stays empty after each.
    struct Case {
        QString clipboard;
        int text;
        int title;
    } cases[] = {
        {"", 213, 51},
        {QString(299, u'A'), 88, 51},
        {QString("Just some words. ").repeated(20), 152, 51},
    };
    for (auto& c : cases) {
        scripted->clipboard = c.clipboard;
        w->cmdDecryptMessage->click();
        ExpectOnly(GetText(c.text), MsgIcon::Exclamation, GetText(c.title));
        EXPECT_TRUE(w->txbText->toPlainText().isEmpty());
    }

    // The armour between a greeting and a signature still decrypts.
    scripted->clipboard = "Hi Ben,\n\n" + armour + "\nAnna";
    w->cmdDecryptMessage->click();
    ExpectOnly(GetText(53), MsgIcon::None, GetText(52));
    EXPECT_EQ(w->txbText->toPlainText(), "Hello Ben");
    // The message's files fill the slots in their order.
    EXPECT_EQ(w->txbFile[0]->text(), "x.bin");
    EXPECT_EQ(w->txbFile[1]->text(), "y.bin");
    EXPECT_EQ(w->txbFile[2]->text(), "");
    EXPECT_EQ(w->lblFilesize[0]->text(), "1 KB");
    EXPECT_EQ(w->lblFilesize[1]->text(), "3 KB");
    EXPECT_TRUE(w->cmdAppendSaveFile[0]->isEnabled());
    EXPECT_TRUE(w->cmdAppendSaveFile[1]->isEnabled());
    EXPECT_FALSE(w->cmdAppendSaveFile[2]->isEnabled());
    // The second file's bytes are held in buffers for saving.
    EXPECT_EQ(w->buffers.AttachedFileData[1], QByteArray(3000, 'y'));
}

TEST_F(MessageCommandsTest, DecryptSearchesAtMost64MiBOfClipboardText)
{
    w->txbText->setPlainText("Found at the very end");
    EncryptThroughWindow();
    // Without the armour's final CR LF its last character is the clipboard's last.
    const QString armour = scripted->clipboard.chopped(2); // no line break after it
    w->optDecrypt->setChecked(true);

    // The longest text searched: a greeting, then line breaks, the message last of all.
    QString longest = QStringLiteral("Hi,");
    // Line feeds fill the gap so the whole text is exactly LargestClipboardText characters, the
    // 67,108,864 the refusal below names.
    longest += QString(LargestClipboardText - longest.size() - armour.size(), u'\n') + armour;
    ASSERT_EQ(longest.size(), LargestClipboardText);
    scripted->clipboard = longest;
    w->cmdDecryptMessage->click();
    ExpectOnly(GetText(53), MsgIcon::None, GetText(52));
    EXPECT_EQ(w->txbText->toPlainText(), "Found at the very end");

    // One character more is not searched at all, and the message says where the limit is.
    w->txbText->clear();
    // The clipboard now holds the longer text; clearing longest drops the test's own 64 MiB
    // string.
    scripted->clipboard = longest + u'x';
    longest.clear();
    w->cmdDecryptMessage->click();
    ExpectOnly(QStringLiteral("The clipboard holds 67,108,865 characters, more than the 67,108,864 "
                              "characters (64 MiB) that are searched for a message; no mail is "
                              "that long. Please copy only the mail that holds the message."),
               MsgIcon::Exclamation, QStringLiteral("Check input"));
    EXPECT_TRUE(w->txbText->toPlainText().isEmpty());
    // The label still counts it, each lone LF as CR LF.
    const qsizetype lineFeeds = LargestClipboardText - 3 - armour.size();
    // Each inserted lone LF counts as two, so the label shows the N + 1 characters plus one per
    // LF; the armour's own CR LF already count as two characters each.
    EXPECT_EQ(w->lblClipboard->text(),
              InsertCount(GetText(27), LargestClipboardText + 1 + lineFeeds));
}

TEST_F(MessageCommandsTest, AFailedDecryptionLeavesNoEarlierMessageInView)
{
    w->txbText->setPlainText("Hello Ben");
    Append(0, MakeFile("x.bin", "0123456789"));
    EncryptThroughWindow();
    const QString forThisKey = scripted->clipboard;
    // A second key; the message encrypted with it cannot be read with the first.
    w->cboKeys->addItem(QString::fromUtf16(u"eve \u00ab2026-01-01\u00bb qqqq rrrr ssss tttt"));
    w->cboKeys->setCurrentIndex(1);
    EncryptThroughWindow();
    const QString forAnotherKey = scripted->clipboard;

    w->cboKeys->setCurrentIndex(0);
    w->optDecrypt->setChecked(true);
    scripted->clipboard = forThisKey;
    w->cmdDecryptMessage->click();
    ASSERT_EQ(w->txbText->toPlainText(), "Hello Ben");
    ASSERT_EQ(w->txbFile[0]->text(), "x.bin");
    scripted->shown.clear();

    // The failed decryption must clear the text, its label, the slot, its size, its save button
    // and the held file bytes, leaving nothing of the earlier message in view.
    scripted->clipboard = forAnotherKey;
    w->cmdDecryptMessage->click();
    ExpectOnly(GetText(158), MsgIcon::Exclamation, GetText(13));
    EXPECT_EQ(w->txbText->toPlainText(), "");
    EXPECT_EQ(w->lblTextbox->text(), InsertCount(GetText(12), 0));
    EXPECT_EQ(w->txbFile[0]->text(), "");
    EXPECT_FALSE(w->lblFilesize[0]->isVisibleTo(w.get()));
    EXPECT_FALSE(w->cmdAppendSaveFile[0]->isEnabled());
    EXPECT_TRUE(w->buffers.AttachedFileData[0].isEmpty());
    // Nor does a trip through the other mode bring it back.
    w->optEncrypt->setChecked(true);
    w->optDecrypt->setChecked(true);
    EXPECT_EQ(w->txbText->toPlainText(), "");
    EXPECT_EQ(w->txbFile[0]->text(), "");
}

TEST_F(MessageCommandsTest, AppendChecksSizeEmptinessAndOtherSlots)
{
    // MaxMessageSize bytes exactly are accepted, one byte more is refused; the refusal names
    // 102,400 bytes, so 102,401 bytes show as 101 KB, rounded up.
    const QString full = MakeFile("full.bin", QByteArray(MaxMessageSize, 'f'));
    const QString over = MakeFile("over.bin", QByteArray(MaxMessageSize + 1, 'o'));
    const QString empty = MakeFile("empty.txt", {});

    Append(0, full);
    EXPECT_TRUE(scripted->shown.empty());
    EXPECT_EQ(w->txbFile[0]->text(), full);
    EXPECT_EQ(w->lblFilesize[0]->text(), "100 KB");
    EXPECT_FALSE(w->lblFilesize[0]->isHidden());
    EXPECT_FALSE(w->cmdClearFile[0]->isHidden());
    // Appending opens one open-file dialog (save is false) with the append caption.
    ASSERT_EQ(scripted->fileDialogs.size(), 1u);
    EXPECT_EQ(scripted->fileDialogs[0].caption, GetText(47));
    EXPECT_FALSE(scripted->fileDialogs[0].save);
    // "*": files without an extension (README, notes) are offered too.
    EXPECT_EQ(scripted->fileDialogs[0].filter, GetText(48) + " (*)");

    Append(1, over);
    ExpectOnly(over + " " + GetText(49) + ": 101 KB" + CrLf + CrLf + GetText(57)
                   + " 102,400 bytes (100 KB).",
               MsgIcon::Exclamation, GetText(58));
    // An empty file is refused, its path on the box's first line.
    Append(1, empty);
    ExpectOnly(empty + CrLf + GetText(50), MsgIcon::Exclamation, GetText(51));
    // The file already in slot 0 is refused for slot 1, which stays empty with its clear button
    // hidden.
    Append(1, full);
    ExpectOnly(full + " " + GetText(54), MsgIcon::Exclamation, GetText(51));
    EXPECT_EQ(w->txbFile[1]->text(), "");
    EXPECT_TRUE(w->cmdClearFile[1]->isHidden());

    // The same slot may take its own file again; cancelling changes nothing.
    Append(0, full);
    EXPECT_TRUE(scripted->shown.empty());
    // Nothing is queued for the scripted dialog, which counts as a cancel: slot 2 stays empty and
    // no box appears.
    w->cmdAppendSaveFile[2]->click();
    EXPECT_TRUE(scripted->shown.empty());
    EXPECT_EQ(w->txbFile[2]->text(), "");

    // Clearing empties the path and the size text but leaves the size label visible; only the
    // clear button hides.
    w->cmdClearFile[0]->click();
    EXPECT_EQ(w->txbFile[0]->text(), "");
    EXPECT_EQ(w->lblFilesize[0]->text(), "");
    EXPECT_FALSE(w->lblFilesize[0]->isHidden());
    EXPECT_TRUE(w->cmdClearFile[0]->isHidden());
}

TEST_F(MessageCommandsTest, AppendRefusesANameTheMessageCannotCarryAndNamesTheCharacter)
{
    // Each name holds one character the message cannot carry: tab, LF, ESC, DEL and a C1 control
    // are named by their code point in GetText(410); the CJK name gets GetText(404), which names
    // only the file.
    struct Case {
        QString name;
        QString message;
    } cases[] = {
        {"a\tb.txt", GetText(410).arg(QStringLiteral("a\tb.txt"), QStringLiteral("U+0009"))},
        {"two\nlines.txt",
         GetText(410).arg(QStringLiteral("two\nlines.txt"), QStringLiteral("U+000A"))},
        {"esc\x1b.txt", GetText(410).arg(QStringLiteral("esc\x1b.txt"), QStringLiteral("U+001B"))},
        {"del\x7f.txt", GetText(410).arg(QStringLiteral("del\x7f.txt"), QStringLiteral("U+007F"))},
        {QString::fromUtf16(u"c1\u0081.txt"),
         GetText(410).arg(QString::fromUtf16(u"c1\u0081.txt"), QStringLiteral("U+0081"))},
        {QString::fromUtf16(u"\u65e5\u672c.txt"),
         GetText(404).arg(QString::fromUtf16(u"\u65e5\u672c.txt"))},
    };
    // Each file is made, appended and refused, and slot 1 stays empty each time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        Append(1, MakeFile(c.name, "abc"));
        ExpectOnly(c.message, MsgIcon::Exclamation, GetText(51));
        EXPECT_EQ(w->txbFile[1]->text(), "");
        EXPECT_TRUE(w->cmdClearFile[1]->isHidden());
    }
    // Names of Windows-1252 letters and punctuation are carried.
    const QString fine = MakeFile(QString::fromUtf16(u"Gr\u00fc\u00dfe \u20ac & co.txt"), "abc");
    Append(1, fine);
    EXPECT_TRUE(scripted->shown.empty());
    EXPECT_EQ(w->txbFile[1]->text(), fine);
}

TEST_F(MessageCommandsTest, SaveWritesTheReceivedFileAtomically)
{
    // The length 12 keeps the leading NUL from ending the literal, so the content holds NUL, 0x01,
    // 0xFF and CR LF.
    const QByteArray content = QByteArray("\0\x01\xff binary\r\n", 12);
    w->txbText->setPlainText("files");
    Append(0, MakeFile("report.bin", content));
    EncryptThroughWindow();
    w->optDecrypt->setChecked(true);
    w->cmdDecryptMessage->click();
    scripted->shown.clear();
    ASSERT_EQ(w->txbFile[0]->text(), "report.bin");

    // An existing file is replaced without a question.
    QDir().mkpath(folder->filePath("out"));
    const QString target = folder->filePath("out/report.bin");
    // A longer file already at the target shows whether a failed save touched it and whether a
    // good one cuts it to the new length.
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older and longer content");
    old.close();

    // A failed write leaves the existing file as it was and says why.
    setAtomicFileFaults({nullptr, nullptr, [](const char*, const char*) {
                             errno = ENOSPC;
                             return -1;
                         }});
    scripted->fileNames.push_back(target);
    w->cmdAppendSaveFile[0]->click();
    setAtomicFileFaults({});
    // The box and LastSaveError give the system text for ENOSPC; the old file is unchanged and the
    // folder still holds just that one file, hidden ones included, so no partial file is left.
    ExpectOnly(QString::fromLocal8Bit(strerror(ENOSPC)), MsgIcon::Exclamation, GetText(13));
    EXPECT_EQ(w->LastSaveError, QString::fromLocal8Bit(strerror(ENOSPC)));
    EXPECT_EQ(ReadAll(target), QByteArray("older and longer content"));
    EXPECT_EQ(w->txbFile[0]->text(), "report.bin");
    EXPECT_TRUE(w->lblSaved[0]->isHidden());
    EXPECT_EQ(QDir(folder->filePath("out")).entryList(QDir::Files | QDir::Hidden).size(), 1);

    scripted->fileNames.push_back(target);
    // A second try succeeds: the target holds exactly the received bytes, the slot shows the full
    // saved path and the saved marker appears.
    w->cmdAppendSaveFile[0]->click();
    EXPECT_TRUE(scripted->shown.empty());
    EXPECT_EQ(ReadAll(target), content);
    EXPECT_EQ(w->LastSaveError, "");
    EXPECT_EQ(w->txbFile[0]->text(), target);
    EXPECT_FALSE(w->lblSaved[0]->isHidden());
    // The dialog opened with the save caption, in save mode, proposing the received name.
    const FileDialogCall& dialog = scripted->fileDialogs.back();
    EXPECT_EQ(dialog.caption, GetText(56));
    EXPECT_TRUE(dialog.save);
    EXPECT_TRUE(dialog.dir.endsWith("report.bin"));

    // Switching away and back keeps the marker of the saved slot.
    w->optEncrypt->setChecked(true);
    w->optDecrypt->setChecked(true);
    EXPECT_FALSE(w->lblSaved[0]->isHidden());
    EXPECT_EQ(w->txbFile[0]->text(), target);
}

TEST_F(MessageCommandsTest, SaveRefusesEmptySlotsAndSlotsWithoutContent)
{
    w->optDecrypt->setChecked(true);
    // The save button is disabled for an empty slot, so it is enabled by hand to reach the
    // command's own check.
    w->cmdAppendSaveFile[1]->setEnabled(true);
    w->cmdAppendSaveFile[1]->click();
    ExpectOnly(GetText(92), MsgIcon::Exclamation, QString());

    // A name without bytes is refused as well, before any save dialog opens.
    w->txbFile[1]->setText("named.bin");
    w->buffers.AttachedFileData[1].clear();
    w->cmdAppendSaveFile[1]->click();
    ExpectOnly(GetText(55), MsgIcon::Exclamation, QString());
    EXPECT_TRUE(scripted->fileDialogs.empty());
}

TEST_F(MessageCommandsTest, AReceivedNameIsOfferedWithoutItsFolders)
{
    // A hand-written envelope whose file name carries parent-folder steps, encrypted directly;
    // blnTest suppresses the notice.
    w->buffers.EnvelopeText = "2\tHi../../../etc/cron.d/job\t3\tabc\t";
    SelfTestLink test;
    test.blnTest = true; // no notice
    ASSERT_GT(EncryptAndArmour(w->buffers, TestCipherKey(), test).length, 0);
    w->optDecrypt->setChecked(true);
    scripted->clipboard = QString::fromLatin1(w->buffers.ArmouredText);
    w->cmdDecryptMessage->click();
    // Only the name's last part reaches the slot and the dialog's proposed path in the current
    // folder.
    ASSERT_EQ(w->txbFile[0]->text(), "job");
    w->cmdAppendSaveFile[0]->click(); // the user cancels
    ASSERT_FALSE(scripted->fileDialogs.empty());
    EXPECT_EQ(scripted->fileDialogs.back().dir, QDir::current().filePath("job"));
}

TEST_F(MessageCommandsTest, TheClipboardLabelFollowsEveryChangeOfTheClipboard)
{
    // Another program copies: line breaks count as CR LF, as in the text box's label.
    struct Case {
        QString clip;
        QString label;
    } const cases[] = {
        {"one\ntwo", InsertCount(GetText(27), 8)},
        {"one\r\ntwo", InsertCount(GetText(27), 8)},
        {"x", GetText(26)},
        {"", GetText(213)},
    };
    // setClipboard acts as another program copying: "one", LF, "two" is 7 characters but counts 8,
    // its LF counted as CR LF, the same as with CR LF; a single character and an empty clipboard
    // have texts of their own.
    for (const Case& c : cases) {
        scripted->setClipboard(c.clip);
        EXPECT_EQ(w->lblClipboard->text(), c.label) << c.clip.toStdString();
    }
}

TEST_F(MessageCommandsTest, CopyFromClipboardAndTheClickableLabels)
{
    scripted->clipboard = "pasted\ttext";
    // The clipboard text, tab included, replaces the text box's text.
    w->cmdCopyFromClipboard->click();
    EXPECT_EQ(w->txbText->toPlainText(), "pasted\ttext");

    // The clipboard label shows the clipboard's size as it is now.
    emit w->lblClipboard->clicked();
    // A click re-reads the clipboard: "pasted", a tab and "text" make 11 characters.
    EXPECT_EQ(w->lblClipboard->text(), InsertCount(GetText(27), 11));
    scripted->clipboard.clear();
    emit w->lblClipboard->clicked();
    EXPECT_EQ(w->lblClipboard->text(), GetText(213));

    // More than the text box takes is refused, and the box keeps its text.
    scripted->clipboard = QStringLiteral("line\n").repeated(LargestTextboxText / 5 + 1);
    w->cmdCopyFromClipboard->click();
    ExpectOnly(QStringLiteral("The clipboard text is too large for the text box."),
               MsgIcon::Exclamation, QStringLiteral("Error"));
    EXPECT_EQ(w->txbText->toPlainText(), "pasted\ttext");
    scripted->clipboard.clear();

    // Clicking the text box label opens the test window modally, not in test mode.
    emit w->lblTextbox->clicked();
    ASSERT_EQ(scripted->modalShown.size(), 1u);
    EXPECT_EQ(scripted->modalShown[0], "frmTest");
    EXPECT_FALSE(w->testWindow()->blnTest);
}

// Each command that replaces the draft is one step Ctrl+Z takes back.
TEST_F(MessageCommandsTest, ReplacingTheDraftIsOneUndoStep)
{
    // Focus and Ctrl+Z need a shown, active window.
    w->show();
    QApplication::setActiveWindow(w.get());
    struct Case {
        const char* command;
        std::function<void()> run;
        QString replaced;
    } const cases[] = {
        {"copy", [&] { w->cmdCopyFromClipboard->click(); }, "from clipboard"},
        {"load",
         [&] {
             // The file's CR LF shows as a single line break in the text box.
             scripted->fileNames.push_back(MakeFile("plain.txt", "loaded\r\ntext"));
             w->cmdLoadSaveTextbox[0]->click();
         },
         "loaded\ntext"},
        {"clear", [&] { w->cmdClearTextbox->click(); }, ""},
    };
    for (const Case& c : cases) {
        w->txbText->setPlainText("my draft\nof two lines");
        scripted->clipboard = "from clipboard";
        // Each command must leave focus in the text box and be undone by one Ctrl+Z, back to the
        // two-line draft.
        c.run();
        EXPECT_EQ(w->txbText->toPlainText(), c.replaced) << c.command;
        EXPECT_TRUE(w->txbText->hasFocus()) << c.command;
        QTest::keyClick(w->txbText, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(w->txbText->toPlainText(), "my draft\nof two lines") << c.command;
    }
    EXPECT_TRUE(scripted->shown.empty());
}

TEST_F(MessageCommandsTest, LoadTextRefusesABinaryFile)
{
    w->txbText->setPlainText("my draft");
    // Bytes that are no text file; the explicit length 9 keeps the NUL bytes in.
    scripted->fileNames.push_back(MakeFile("photo.jpg", QByteArray("\xFF\xD8\xFF\0\0JFIF", 9)));
    w->cmdLoadSaveTextbox[0]->click();
    // Refused by the file's name, with the draft kept.
    ExpectOnly(GetText(433).arg("photo.jpg"), MsgIcon::Exclamation, GetText(13));
    EXPECT_EQ(w->txbText->toPlainText(), "my draft");
}

// What a peer receives is exactly what the text box holds: CR LF line breaks and every
// Windows-1252 character, also after the text has been put aside by mode switches.
TEST_F(MessageCommandsTest, TheTextTravelsByteForByteWithCrLfThroughModeSwitches)
{
    const QByteArray bytes = EveryPrintableCp1252Byte();
    // Comparing toCp1252 of the box's text with bytes checks each character and each CR LF at
    // once.
    const QString text = fromCp1252(bytes);
    SetTextboxText(w->txbText, text);

    // A switch away and back before encrypting: the draft put aside must come back byte for byte.
    w->optDecrypt->setChecked(true);
    w->optEncrypt->setChecked(true);
    ASSERT_EQ(toCp1252(TextboxText(w->txbText)), bytes);

    EncryptThroughWindow();
    const QString armour = scripted->clipboard;

    w->optDecrypt->setChecked(true);
    // Decrypt mode's box is emptied first, so the text seen next comes from the decrypted message.
    SetTextboxText(w->txbText, {});
    w->cmdDecryptMessage->click();
    EXPECT_EQ(toCp1252(TextboxText(w->txbText)), bytes);
    w->optEncrypt->setChecked(true);
    EXPECT_EQ(toCp1252(TextboxText(w->txbText)), bytes); // the draft, kept
    w->optDecrypt->setChecked(true);
    EXPECT_EQ(toCp1252(TextboxText(w->txbText)), bytes); // the received text, kept
}

// A peer's envelope, built here from bytes, shows its text with the count the label gives.
TEST_F(MessageCommandsTest, APeersEnvelopeFillsTheTextBoxWithTheCountTheLabelShows)
{
    const QByteArray bytes = EveryPrintableCp1252Byte();
    // The envelope is built straight from bytes and encrypted without the window, as a peer's
    // message would arrive.
    w->buffers.EnvelopeText = EnvelopeStart(bytes);
    EnvelopeFinish(w->buffers.EnvelopeText);
    SelfTestLink noTest;
    ASSERT_GT(EncryptAndArmour(w->buffers, TestCipherKey(), noTest).length, 0);
    scripted->clipboard = QString::fromLatin1(w->buffers.ArmouredText);

    w->optDecrypt->setChecked(true);
    w->cmdDecryptMessage->click();
    EXPECT_EQ(toCp1252(TextboxText(w->txbText)), bytes);
    // The label must count exactly the byte count, each CR LF two characters.
    w->UpdateTextboxLabel();
    EXPECT_EQ(w->lblTextbox->text(), InsertCount(GetText(12), bytes.size()));
}

// Each mode's size captions stay with its slots.
TEST_F(MessageCommandsTest, EachModeKeepsItsOwnSizeCaptions)
{
    // 9,000 bytes round up to 9 KB and 1 byte to 1 KB, so the two modes' captions differ.
    Append(0, MakeFile("big.bin", QByteArray(9000, 'b')));
    EncryptThroughWindow();
    const QString armour = scripted->clipboard;
    w->cmdClearFile[0]->click();
    Append(0, MakeFile("small.bin", "s"));

    w->optDecrypt->setChecked(true);
    // Before decrypting, decrypt mode's slot has no size caption; afterwards it shows the received
    // file's.
    EXPECT_EQ(w->lblFilesize[0]->text(), "");
    scripted->clipboard = armour;
    w->cmdDecryptMessage->click();
    EXPECT_EQ(w->lblFilesize[0]->text(), "9 KB");

    // Each mode gets its own path and caption back on every switch.
    w->optEncrypt->setChecked(true);
    EXPECT_EQ(w->txbFile[0]->text(), QDir(folder->path()).filePath("small.bin"));
    EXPECT_EQ(w->lblFilesize[0]->text(), "1 KB");
    w->optDecrypt->setChecked(true);
    EXPECT_EQ(w->lblFilesize[0]->text(), "9 KB");
}
