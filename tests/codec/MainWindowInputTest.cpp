// The main window's input beyond its buttons, on the offscreen platform: files and text
// dropped on it, received files dragged out of their slots, Ctrl+Return, Delete on a slot,
// Alt letters without clashes, and plaintext marked secret when it is copied.
#include "MainWindowFixture.h"

#include "codec/SizeText.h"
#include "platform/SensitiveClipboard.h"
#include "support/AtomicFileFaults.h"
#include "support/StrProc.h"
#include "text/ProgramText.h"
#include "ui/ClickLabel.h"
#include "ui/MainWindowInput.h"
#include "ui/TextboxText.h"
#include "ui/frmLargeTextbox.h"
#include "ui/frmMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QUrl>

#include <cerrno>
#include <map>

namespace {

QMimeData* FilesData(const QStringList& paths)
{
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    data->setText(paths.join(u'\n')); // as file managers offer them
    return data;
}

// Drags data over target and drops it there, as the desktop would; true when the target
// took the drop.
bool DropOn(QWidget* target, QMimeData* data)
{
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    if (enter.isAccepted())
        QApplication::sendEvent(target, &drop);
    delete data;
    return enter.isAccepted() && drop.isAccepted();
}

} // namespace

class MainWindowInputTest : public MainWindowTest {
protected:
    MainWindowInput* input = nullptr;

    void SetUp() override
    {
        MainWindowTest::SetUp();
        input = w->findChild<MainWindowInput*>();
        ASSERT_NE(input, nullptr);
    }

    QStringList SlotPaths() const
    {
        return {w->txbFile[0]->text(), w->txbFile[1]->text(), w->txbFile[2]->text()};
    }

    // Sends the window's text and slots through Encrypt and receives them in decrypt mode.
    void ReceiveOwnMessage()
    {
        w->cmdEncryptMessage->click();
        w->optDecrypt->setChecked(true);
        w->cmdDecryptMessage->click();
        scripted->shown.clear();
    }

    void ShowActive()
    {
        w->show();
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
};

TEST_F(MainWindowInputTest, FilesDroppedOnTheWindowFillTheFreeSlotsOnlyInEncryptMode)
{
    const QString a = MakeFile("a.txt", "aaa");
    const QString b = MakeFile("b.bin", PatternBytes(4000));
    const QString c = MakeFile("c.txt", "c");
    const QString d = MakeFile("d.txt", "d");
    w->txbFile[1]->setText(a); // attached before

    // Onto a button, a slot or the text box: the window takes the files.
    EXPECT_TRUE(DropOn(w.get(), FilesData({b, c, d})));
    EXPECT_EQ(SlotPaths(), (QStringList{b, a, c}));
    EXPECT_EQ(w->lblFilesize[0]->text(), FormatKilobytes(4000));
    EXPECT_TRUE(w->cmdClearFile[0]->isVisibleTo(w.get()));
    ASSERT_EQ(scripted->shown.size(), 1u);
    EXPECT_EQ(scripted->shown[0].text, GetText(480));
    EXPECT_EQ(scripted->shown[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(scripted->shown[0].title, GetText(51));
    scripted->shown.clear();

    w->cmdClearFile[2]->click();
    EXPECT_TRUE(DropOn(w->txbText->viewport(), FilesData({d})));
    EXPECT_EQ(SlotPaths(), (QStringList{b, a, d}));
    EXPECT_TRUE(w->txbText->toPlainText().isEmpty()); // the path is not typed into the text

    // Decrypt mode has no slots to fill: the window refuses the drag.
    w->optDecrypt->setChecked(true);
    EXPECT_FALSE(DropOn(w.get(), FilesData({c})));
    EXPECT_FALSE(DropOn(w->txbText->viewport(), FilesData({c})));
    EXPECT_TRUE(scripted->shown.empty());
}

TEST_F(MainWindowInputTest, TextDroppedOnTheTextBoxIsInserted)
{
    w->txbText->setPlainText("Dear Ben,");
    w->txbText->moveCursor(QTextCursor::End);
    auto* data = new QMimeData;
    data->setText(QString::fromUtf8(" grüße"));
    EXPECT_TRUE(DropOn(w->txbText->viewport(), data));
    EXPECT_TRUE(w->txbText->toPlainText().contains(QString::fromUtf8("grüße")));
    EXPECT_TRUE(w->txbFile[0]->text().isEmpty());
}

TEST_F(MainWindowInputTest, TextDroppedOrPastedPastTheBoxsBoundIsRefusedAndTheDraftKept)
{
    const QString draft = QStringLiteral("Dear Ben,");
    w->txbText->setPlainText(draft);
    w->txbText->moveCursor(QTextCursor::End);
    scripted->shown.clear();

    // What fits up to the last character is taken; one character more is refused whole.
    auto* fits = new QMimeData;
    fits->setText(QString(LargestTextboxText - draft.size(), u'x'));
    EXPECT_TRUE(DropOn(w->txbText->viewport(), fits));
    EXPECT_EQ(w->txbText->document()->characterCount() - 1, LargestTextboxText);
    EXPECT_TRUE(scripted->shown.empty());

    w->txbText->setPlainText(draft);
    w->txbText->moveCursor(QTextCursor::End);
    auto* tooLarge = new QMimeData;
    tooLarge->setText(QString(LargestTextboxText - draft.size() + 1, u'x'));
    DropOn(w->txbText->viewport(), tooLarge);
    QApplication::clipboard()->setText(QString(LargestTextboxText, u'y'));
    w->txbText->paste();
    EXPECT_EQ(w->txbText->toPlainText(), draft);
    ASSERT_EQ(scripted->shown.size(), 2u);
    for (const auto& shown : scripted->shown) {
        EXPECT_EQ(shown.text, GetText(41));
        EXPECT_EQ(shown.icon, MsgIcon::Exclamation);
        EXPECT_EQ(shown.buttons, MsgButtons::Ok);
        EXPECT_EQ(shown.title, GetText(13));
    }
}

TEST_F(MainWindowInputTest, CtrlReturnRunsTheMainCommandOfTheModeShown)
{
    ShowActive();
    w->txbText->setPlainText("Meet at noon.");
    w->txbText->setFocus();
    QTest::keyClick(w->txbText, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(w->txbText->toPlainText(), "Meet at noon."); // no line break typed
    ASSERT_EQ(scripted->shown.size(), 1u);                 // encrypted and on the clipboard
    EXPECT_TRUE(scripted->shown[0].text.startsWith(GetText(83)));
    EXPECT_TRUE(
        scripted->clipboard.startsWith(QString::fromLatin1(w->buffers.ArmouredText.left(20))));
    scripted->shown.clear();

    w->optDecrypt->setChecked(true);
    QTest::keyClick(w.get(), Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    ASSERT_EQ(scripted->shown.size(), 1u);
    EXPECT_EQ(scripted->shown[0].text, GetText(53));
    EXPECT_EQ(w->txbText->toPlainText(), "Meet at noon.");
}

TEST_F(MainWindowInputTest, DeleteOnAFilledSlotEmptiesItInEncryptMode)
{
    ShowActive();
    const QString a = MakeFile("a.txt", "aaa");
    w->txbFile[0]->setText(a);
    w->cmdClearFile[0]->setVisible(true);
    QTest::keyClick(w->txbFile[0], Qt::Key_Delete);
    EXPECT_TRUE(w->txbFile[0]->text().isEmpty());
    EXPECT_TRUE(w->cmdClearFile[0]->isHidden());
}

TEST_F(MainWindowInputTest, EveryButtonAndOptionHasItsOwnAltLetterInBothLanguagesAndModes)
{
    for (int16_t language : {LanguageEnglish, LanguageGerman}) {
        LanguageIndex = language;
        w->SetLanguageDependentText();
        for (QRadioButton* mode : {w->optEncrypt, w->optDecrypt}) {
            mode->setChecked(true);
            SCOPED_TRACE(testing::Message() << language << " " << mode->objectName().toStdString());
            std::map<QChar, QString> owner;
            for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
                // The slots' clear buttons show only "X"; Delete on the slot does their work.
                // The other windows have Alt letters of their own.
                if (b->window() != w.get() || b->objectName().startsWith("cmdClearFile"))
                    continue;
                const QChar letter = MnemonicOf(b->text());
                EXPECT_FALSE(letter.isNull()) << b->objectName().toStdString();
                const auto [at, fresh] = owner.emplace(letter, b->objectName());
                EXPECT_TRUE(fresh)
                    << b->objectName().toStdString() << " and " << at->second.toStdString()
                    << " share Alt+" << QString(letter).toStdString();
            }
            // The language box is reached through its label.
            const QChar languageLetter = MnemonicOf(w->lblLanguage->text());
            EXPECT_EQ(w->lblLanguage->buddy(), w->cboLanguage);
            EXPECT_FALSE(owner.count(languageLetter));
            // The slots' buttons are numbered 1 to 3.
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(MnemonicOf(w->cmdAppendSaveFile[i]->text()), QChar(u'1' + i));
        }
        // Keys hidden: the hide/show button's other caption clashes with nothing either.
        w->cmdKeylistHideShow->setText(GetText(35));
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (b->window() == w.get() && b != w->cmdKeylistHideShow && !b->text().isEmpty()) {
                EXPECT_NE(MnemonicOf(b->text()), MnemonicOf(GetText(35)))
                    << b->objectName().toStdString();
            }
    }
    LanguageIndex = LanguageEnglish;
}

TEST_F(MainWindowInputTest, PlaintextCopiedFromTheTextBoxesIsMarkedSecretTheArmourIsNot)
{
    w->txbText->setPlainText("The key is under the mat.");
    frmLargeTextbox* large = w->largeTextboxWindow();
    large->txbText->setPlainText("The key is under the mat.");
    large->cmdCopyToClipboard_Click();
    EXPECT_EQ(scripted->clipboard, "The key is under the mat.");
    EXPECT_TRUE(scripted->clipboardSecret);

    w->cmdEncryptMessage->click();
    EXPECT_TRUE(
        scripted->clipboard.startsWith(QString::fromLatin1(w->buffers.ArmouredText.left(20))));
    EXPECT_FALSE(scripted->clipboardSecret);

    // Ctrl+C and the context menu's Copy go to the desktop's clipboard directly.
    w->txbText->selectAll();
    w->txbText->copy();
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->text(), "The key is under the mat.");
    EXPECT_EQ(copied->data(SecretHintType), QByteArray(SecretHintValue));
}

TEST_F(MainWindowInputTest, AReceivedFileLeavesItsSlotAsAFileUnderItsSafeName)
{
    const QByteArray content = PatternBytes(3000, 5);
    w->txbText->setPlainText("with a file");
    MainWindowSlots(*w).attach(0, MakeFile("plan.odt", content), "3 KB");
    EXPECT_EQ(input->ReceivedFileDragData(0), nullptr); // encrypt mode: nothing received
    ReceiveOwnMessage();
    ASSERT_EQ(w->txbFile[0]->text(), "plan.odt");

    std::unique_ptr<QMimeData> data(input->ReceivedFileDragData(0));
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->urls().size(), 1);
    const QString path = data->urls()[0].toLocalFile();
    EXPECT_TRUE(path.endsWith("/plan.odt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), content);
    EXPECT_EQ(input->ReceivedFileDragData(1), nullptr); // an empty slot
    EXPECT_TRUE(scripted->shown.empty());

    // A write that fails is told as Save tells it, and nothing is dragged.
    setAtomicFileFaults({nullptr, nullptr, [](const char*, const char*) {
                             errno = ENOSPC;
                             return -1;
                         }});
    EXPECT_EQ(input->ReceivedFileDragData(0), nullptr);
    setAtomicFileFaults({});
    ASSERT_EQ(scripted->shown.size(), 1u);
    EXPECT_EQ(scripted->shown[0].text, QString::fromLocal8Bit(strerror(ENOSPC)));
    EXPECT_EQ(scripted->shown[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(scripted->shown[0].title, GetText(13));
}
