/*
 * Checks the help guide and the window that shows it. HelpParagraphs gives a language's
 * paragraphs, and HelpGuide joins them into the text the window shows. The guide is checked
 * against catalogue captions read through textIn, against the Alt letters those captions mark, and
 * against ReadmePath. The window tests go through the main window's cmdHelp and check that the
 * text follows the language and that the layout, in twips, matches. They also check the first
 * placement, the README link seen through desk.openedPaths, and that a minimised window is
 * restored rather than opened twice.
 */
#include "ShellTestSupport.h"

#include "platform/Twips.h"
#include "shell/HelpText.h"
#include "support/StrProc.h"
#include "ui/TextboxText.h"
#include "ui/frmHelp.h"

#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextCursor>

#include <map>

using Help = ShellTest;

TEST(HelpGuide, HasItsParagraphsSeparatedByBlankLines)
{
    const struct {
        int language;
        int paragraphs;
    } cases[] = {{0, 16}, {1, 17}};
    for (const auto& c : cases) {
        const QStringList paragraphs = HelpParagraphs(c.language);
        EXPECT_EQ(paragraphs.size(), c.paragraphs);
        const QString guide = HelpGuide(c.language);
        // Paragraphs are joined by one blank line, and the guide ends in a single CRLF.
        EXPECT_EQ(guide, paragraphs.join("\r\n\r\n") + "\r\n");
        EXPECT_FALSE(guide.endsWith("\r\n\r\n"));
        for (const QString& p : paragraphs) {
            EXPECT_FALSE(p.trimmed().isEmpty());
            // Each paragraph is one line, so the only line breaks in the guide are its separators.
            EXPECT_FALSE(p.contains('\n'));
        }
    }
    EXPECT_TRUE(HelpParagraphs(0)[0].endsWith("This window may be resized or minimized."));
}

TEST_F(Help, GuidesPointToTheReadmeAndToNoWebSite)
{
    EXPECT_TRUE(InstalledReadmePath().endsWith("/share/doc/velmora/README.md"));
    // These tests run from the build folder: the guide names the README of the sources.
    EXPECT_NE(ReadmePath(), InstalledReadmePath());
    // The named README must exist.
    EXPECT_TRUE(QFileInfo(ReadmePath()).isFile()) << ReadmePath().toStdString();
    for (int language : {0, 1}) {
        const QString guide = HelpGuide(language);
        // The path appears exactly twice in each guide.
        EXPECT_EQ(guide.count(ReadmePath()), 2) << language;
        EXPECT_FALSE(guide.contains("http")) << language;
        EXPECT_FALSE(guide.contains("online", Qt::CaseInsensitive)) << language;
    }
}

TEST_F(Help, AClickOrEnterOnTheReadmePathOpensIt)
{
    ASSERT_TRUE(startUp());
    frmHelp* help = window->helpWindow();
    help->resize(600, 400);
    help->show();
    QPlainTextEdit* box = help->txbHelpScreen;
    // Where the path starts in the box's text; the box shows the guide once help is shown.
    const int at = int(box->toPlainText().indexOf(ReadmePath()));
    ASSERT_GE(at, 0);
    QTextCursor cursor(box->document());
    // Three characters into the path, so the click point lies inside the link and not on its edge.
    cursor.setPosition(at + 3);
    const QPoint onPath = box->cursorRect(cursor).center();
    auto click = [&](QPoint where) {
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, where);
    };

    click(box->cursorRect(QTextCursor(box->document())).center()); // the first word: no link
    EXPECT_TRUE(desk.openedPaths.empty());
    click(onPath);
    EXPECT_EQ(desk.openedPaths, std::vector<QString>{ReadmePath()});

    // Return with the cursor inside the path opens it again, which brings the count to 2.
    box->setTextCursor(cursor);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(desk.openedPaths.size(), 2u);
    // Return with the cursor at the start of the text opens nothing more.
    cursor.setPosition(0);
    box->setTextCursor(cursor);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(desk.openedPaths.size(), 2u);
    help->hide();
}

TEST_F(Help, GuidesQuoteTheCaptionsOfTheirLanguageInItsQuotationMarks)
{
    const struct {
        int language;
        QChar open, close;
    } quotes[] = {{0, u'"', u'"'}, {1, u'\u201E', u'\u201C'}};
    for (const auto& q : quotes) {
        const QString guide = HelpGuide(q.language);
        for (int number : {1, 2, 7, 14, 15, 16, 17, 20, 24, 25}) {
            const QString caption = WithoutMnemonic(textIn(q.language, number));
            ASSERT_FALSE(caption.isEmpty());
            EXPECT_TRUE(guide.contains(q.open + caption + q.close))
                << q.language << " text " << number;
        }
    }
    // The German guide uses only its own marks, with no straight double quote left over.
    EXPECT_FALSE(HelpGuide(1).contains(u'"'));
}

TEST_F(Help, ListsEveryAltLetterOfTheMainWindowAsTheCatalogueMarksIt)
{
    // The captions of the main window's buttons and options, and the language box's label.
    const int captions[] = {1,  2,  6,  7,  8,  9,  10, 16, 17, 19, 20,
                            21, 22, 23, 24, 25, 28, 34, 35, 36, 187};
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        // Matches "Alt+" and a letter, then a caption in the language's quotation marks; group 1
        // is the letter and group 2 the caption.
        const QRegularExpression listed(language == 0 ? QStringLiteral("Alt\\+(\\w) \"([^\"]+)\"")
                                                      : QStringLiteral("Alt\\+(\\w) „([^“]+)“"));
        std::map<QString, QChar> letterOf; // caption as it reads -> its Alt letter
        for (const QRegularExpressionMatch& m : listed.globalMatch(HelpGuide(language)))
            letterOf[m.captured(2)] = m.captured(1).at(0);
        // The map holds each listed caption once, so a size of 21 means as many distinct captions
        // are listed as are checked below.
        EXPECT_EQ(letterOf.size(), std::size(captions));
        for (int number : captions) {
            const QString caption = textIn(language, number);
            // Every caption checked must mark an Alt letter.
            ASSERT_FALSE(MnemonicOf(caption).isNull()) << number;
            const auto found = letterOf.find(WithoutMnemonic(caption));
            ASSERT_NE(found, letterOf.end()) << caption.toStdString();
            EXPECT_EQ(found->second, MnemonicOf(caption)) << caption.toStdString();
        }
        const QStringList paragraphs = HelpParagraphs(language);
        // The second-to-last paragraph lists the shortcuts: Ctrl+Return, or Strg+Eingabe in
        // German, and Alt+1, Alt+2.
        EXPECT_TRUE(paragraphs[paragraphs.size() - 2].contains(language == 0 ? "Ctrl+Return"
                                                                             : "Strg+Eingabe"));
        EXPECT_TRUE(paragraphs[paragraphs.size() - 2].contains("Alt+1, Alt+2"));
    }
}

TEST_F(Help, FollowsTheLanguageWhileOpen)
{
    ASSERT_TRUE(startUp());
    window->cmdHelp_Click();
    frmHelp* help = window->helpWindow();
    EXPECT_TRUE(help->isVisible());
    // WithCrLf turns the box's line ends into CRLF so the text compares with the guide.
    EXPECT_EQ(WithCrLf(help->txbHelpScreen->toPlainText()), HelpGuide(0));
    EXPECT_TRUE(help->txbHelpScreen->isReadOnly());
    window->cboLanguage->setCurrentIndex(1);
    EXPECT_EQ(WithCrLf(help->txbHelpScreen->toPlainText()), HelpGuide(1));
    // The title follows too: German catalogue text 100.
    EXPECT_EQ(help->windowTitle(), textIn(1, 100));
}

TEST_F(Help, FirstOpeningPlacesItInsideTheMainWindowLaterOnesKeepTheUsersPlace)
{
    ASSERT_TRUE(startUp());
    window->setGeometry(50, 40, twipsToPixels(12000), twipsToPixels(9000));
    window->cmdHelp_Click();
    frmHelp* help = window->helpWindow();
    const QRect m = window->geometry();
    // Help fills the main window inset by 200 twips at each side, 480 at the top and 200 at the
    // bottom, so width loses 400 and height 680 twips.
    EXPECT_EQ(help->geometry(),
              QRect(m.x() + twipsToPixels(200), m.y() + twipsToPixels(480),
                    m.width() - twipsToPixels(400), m.height() - twipsToPixels(680)));

    help->cmdClose->click();
    EXPECT_FALSE(help->isVisible());
    // A place chosen by the user after closing; the next opening must keep it.
    const QRect moved(300, 200, twipsToPixels(5000), twipsToPixels(4000));
    help->setGeometry(moved);
    window->cmdHelp_Click();
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->geometry(), moved);
}

TEST_F(Help, NeverSmallerThanItsMinimumAndLaysOutItsControls)
{
    ASSERT_TRUE(startUp());
    window->cmdHelp_Click();
    frmHelp* help = window->helpWindow();
    help->resize(10, 10);
    // A request for 10x10 is held at the minimum of 3000x3000 twips.
    EXPECT_EQ(help->size(), QSize(twipsToPixels(3000), twipsToPixels(3000)));
    help->resize(twipsToPixels(8000), twipsToPixels(6000));
    // The text box leaves 350 twips of the width and 1080 of the height, and the close button sits
    // 800 twips above the bottom, centred across the window.
    EXPECT_EQ(help->txbHelpScreen->width(), twipsToPixels(8000) - twipsToPixels(350));
    EXPECT_EQ(help->txbHelpScreen->height(), twipsToPixels(6000) - twipsToPixels(1080));
    EXPECT_EQ(help->cmdClose->y(), twipsToPixels(6000) - twipsToPixels(800));
    EXPECT_EQ(help->cmdClose->x(), (twipsToPixels(8000) - help->cmdClose->width()) / 2);
}

TEST_F(Help, HelpRestoresAMinimisedWindowAndF1OnTheButtonOpensIt)
{
    ASSERT_TRUE(startUp());
    frmHelp* help = window->helpWindow();
    // F1 is sent to the help button as a key release.
    QKeyEvent f1(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(window->cmdHelp, &f1);
    EXPECT_TRUE(help->isVisible());

    help->showMinimized();
    ASSERT_TRUE(help->isMinimized());
    window->cmdHelp_Click();
    EXPECT_FALSE(help->isMinimized());
    // The minimised window was restored, and no second frmHelp was made.
    EXPECT_EQ(window->findChildren<frmHelp*>().size(), 1);
}
