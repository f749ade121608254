/*
 * Tests frmKeyboardWithDisplay, the key-entry dialog, in its three uses: adding a correspondent's
 * key, and entering the key with which the key list is stored or fetched. showIn sets the two mode
 * flags, queues a modal action that runs the check while the dialog is open, opens the dialog
 * through keyFrom().KeyboardWithDisplay() and then clears the flags, so each opening not set
 * otherwise is in add mode. The checks cover captions and placement per mode, which characters
 * each box refuses and when, trimming on Yes, the length label, concealment, and the name and date
 * rules for a new entry. Refusals reach the scripted desk as message boxes, which expectShown
 * checks by text, icon, buttons and title.
 */
#include "KeyWindowFixture.h"

#include "keys/KeyRules.h"
#include "platform/Twips.h"
#include "support/DatePr2.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>

namespace {

using KeyEntryDialog = KeyWindowTest;

// Shows the dialog in a mode and runs check while it is open.
void showIn(KeyWindowTest& t, bool storing, bool fetching,
            std::function<void(frmKeyboardWithDisplay&)> check)
{
    // The same dialog object serves every opening, so its boxes can still hold text from an
    // earlier one.
    frmKeyboardWithDisplay& k = keyFrom().keyboard();
    k.blnEncryptingKeyList = storing;
    k.blnDecryptingKeyList = fetching;
    // The desktop in these tests is the ScriptedDesktop, whose modal actions let the check run
    // inside the dialog.
    ScriptedDesktop& desk = dynamic_cast<ScriptedDesktop&>(desktop());
    // The action holds k by reference and runs during the modal run started below.
    desk.modalActions.push_back([&](QDialog&) {
        check(k);
        return 0;
    });
    keyFrom().KeyboardWithDisplay();
    // Leaves add mode as the default for the next opening.
    k.blnEncryptingKeyList = k.blnDecryptingKeyList = false;
    (void)t;
}

TEST_F(KeyEntryDialog, EachModeHasItsCaptionsPlacementAndBoxes)
{
    // "&&" in a caption is a literal ampersand; the expected titles below show the dialog putting
    // text 99 in its place, so "Add && key" gives "Add " + text 99 + " key".
    main->cmdAddKey->setText("Add && key");
    main->cmdEncryptStoredKeys->setText("Encrypt keys && store");
    main->cmdDecryptStoredKeys->setText("Get keys && decrypt");
    struct Case {
        bool storing, fetching;
        QString caption;
        // The three text numbers give the target label, the use label and the prompt; offset and
        // frameTop are twips, below the main window's top and within the dialog.
        int targetText, useText, promptText, offset, frameTop;
    } const cases[] = {
        {false, false, "Add " + GetText(99) + " key", 131, 128, 130, 1450, 1470},
        {true, false, "Encrypt keys " + GetText(99) + " store", 125, 127, 123, 3725, 900},
        {false, true, "Get keys " + GetText(99) + " decrypt", 126, 127, 123, 3725, 900},
        {true, true, "Encrypt keys " + GetText(99) + " store", 125, 127, 123, 3725, 900},
    };
    for (const Case& c : cases) {
        // Filled before opening to show that add mode empties the target box.
        keyboard().txbTarget->setText("left over");
        showIn(*this, c.storing, c.fetching, [&](frmKeyboardWithDisplay& k) {
            // In either list mode the name and date boxes are hidden and the erase box is shown.
            const bool master = c.storing || c.fetching;
            EXPECT_EQ(k.windowTitle(), c.caption);
            EXPECT_EQ(k.lblTarget->text(), GetText(c.targetText));
            EXPECT_EQ(k.lblUseThisKey->text(), GetText(c.useText));
            EXPECT_EQ(k.lblEntertheKey->text(), GetText(c.promptText) + " (" + GetText(124) + "):");
            EXPECT_EQ(k.txbTarget->isVisible(), !master);
            EXPECT_EQ(k.lblDate->isVisible(), !master);
            EXPECT_EQ(k.txbDate->isVisible(), !master);
            EXPECT_EQ(k.chkEraseKey->isVisible(), master);
            EXPECT_EQ(k.fraAddThisKey->y(), twipsToPixels(c.frameTop));
            EXPECT_EQ(k.x(), main->frameGeometry().left());
            EXPECT_EQ(k.y(), main->frameGeometry().top() + twipsToPixels(c.offset));
            // As wide as the main window, or as its own captions need where that is wider.
            EXPECT_GE(k.width(), main->frameGeometry().width());
            if (master) {
                // The erase box must fit inside the dialog, which can be wider than the main
                // window when its captions need it.
                EXPECT_LE(k.chkEraseKey->x() + k.chkEraseKey->sizeHint().width(), k.width());
            }
            EXPECT_FALSE(k.blnUseThisKey);
            EXPECT_EQ(k.txbKey->maxLength(), 64);
            if (!master) {
                EXPECT_EQ(k.txbTarget->text(), "");
                // The date box starts at today's date in year-month-day order with "-" between the
                // parts.
                EXPECT_EQ(k.txbDate->text(), DateStringFromToday(0, FormatYMD, "-"));
            }
        });
    }
}

TEST_F(KeyEntryDialog, AdmissibilityAndChecksumFollowTheTyping)
{
    showIn(*this, false, false, [&](frmKeyboardWithDisplay& k) {
        k.txbKey->clear();
        // These are 15 letters; the key is not yet admissible, so only Cancel is offered.
        QTest::keyClicks(k.txbKey, "abcd efgh ijkl mno");
        for (QWidget* w :
             {static_cast<QWidget*>(k.cmdYes), static_cast<QWidget*>(k.cmdNo),
              static_cast<QWidget*>(k.lblChecksumIs), static_cast<QWidget*>(k.lblUseThisKey)})
            EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
        EXPECT_TRUE(k.cmdCancel->isVisible());
        EXPECT_EQ(k.lblEntertheKey->text(), GetText(130) + " (" + GetText(124) + "):");

        // The 16th letter makes the key admissible: Yes, No and the checksum appear, Cancel goes
        // and the prompt's remark changes from text 124 to 162.
        QTest::keyClicks(k.txbKey, "p");
        for (QWidget* w :
             {static_cast<QWidget*>(k.cmdYes), static_cast<QWidget*>(k.cmdNo),
              static_cast<QWidget*>(k.lblChecksumIs), static_cast<QWidget*>(k.lblUseThisKey)})
            EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
        EXPECT_FALSE(k.cmdCancel->isVisible());
        // The checksum is taken over the key upper-cased with its blanks removed.
        const int16_t sum = KeyChecksum(u"ABCDEFGHIJKLMNOP");
        // keyFrom() keeps the checksum up to date as the typing goes on.
        EXPECT_EQ(keyFrom().intKeyChecksum, sum);
        EXPECT_EQ(k.lblChecksumIs->text(), GetText(136) + " " + QString::number(sum));
        EXPECT_EQ(k.lblEntertheKey->text(), GetText(130) + " (" + GetText(162) + "):");
    });
}

// The text of one of the dialog's three boxes, to set and read alike.
struct Box {
    // The target and date boxes are QLineEdits, while the key box is a KeyEntryBox with lambdas of
    // its own, so one loop can treat all three alike.
    QWidget* widget;
    std::function<void(const QString&)> set;
    std::function<QString()> get;
};

std::vector<Box> boxesOf(frmKeyboardWithDisplay& k)
{
    auto line = [](QLineEdit* e) {
        return Box{e, [e](const QString& t) { e->setText(t); }, [e] { return e->text(); }};
    };
    KeyEntryBox* key = k.txbKey;
    // The order is target, date, key; the lookups below tell the boxes apart by objectName.
    return {line(k.txbTarget), line(k.txbDate),
            Box{key, [key](const QString& t) { key->setText(t); }, [key] { return key->text(); }}};
}

TEST_F(KeyEntryDialog, AmpersandAndDateMarksAreRefusedInEveryBox)
{
    showIn(*this, false, false, [&](frmKeyboardWithDisplay& k) {
        for (const Box& box : boxesOf(k)) {
            box.set("ab");
            // The ampersand and the « and » that mark an entry's date are each refused as typed
            // with message 161, and the box keeps "ab".
            for (const QString& c : {QString("&"), QString(QChar(0xAB)), QString(QChar(0xBB))}) {
                desk.shown.clear();
                QTest::keyClicks(box.widget, c);
                EXPECT_EQ(box.get(), "ab") << box.widget->objectName().toStdString();
                ASSERT_EQ(desk.shown.size(), 1u);
                expectShown(0, GetText(161), MsgIcon::Information, MsgButtons::Ok, GetText(51));
            }
        }
    });
}

TEST_F(KeyEntryDialog, YesTrimsFoldsBlanksAndConfirms)
{
    // Opening the scripted dialog confirms it: leading and trailing blanks go from each box and
    // runs of blanks inside the key fold to one.
    answerKey("   abcd   efgh  ijkl     mnop  ", false, "  ann@example.org  ", " 2026-12-12 ");
    keyFrom().KeyboardWithDisplay();
    EXPECT_TRUE(keyboard().blnUseThisKey);
    EXPECT_EQ(keyboard().txbKey->text(), "abcd efgh ijkl mnop");
    EXPECT_EQ(keyboard().txbTarget->text(), "ann@example.org");
    EXPECT_EQ(keyboard().txbDate->text(), "2026-12-12");
    EXPECT_FALSE(keyboard().isVisible());
}

TEST_F(KeyEntryDialog, NoAndCancelLeaveTheKeyUnconfirmed)
{
    for (int which = 0; which < 2; ++which) {
        showIn(*this, false, false, [&](frmKeyboardWithDisplay& k) {
            // No is used on an admissible key and Cancel on a short one, since the buttons shown
            // depend on whether the key is admissible.
            k.txbKey->setText(which == 0 ? u"abcdefghijklmnop" : u"short");
            (which == 0 ? k.cmdNo : k.cmdCancel)->click();
            EXPECT_FALSE(k.isVisible());
        });
        EXPECT_FALSE(keyboard().blnUseThisKey);
    }
}

TEST_F(KeyEntryDialog, EnterConfirmsOnlyAnAdmissibleKey)
{
    // "too short" has 8 letters and is not admissible, so Return leaves the dialog open; the
    // 16-letter key closes it as confirmed.
    for (const QString& key : {QString("too short"), QString("abcd efgh ijkl mnop")}) {
        const bool admissible = KeyIsAdmissible(key);
        showIn(*this, false, false, [&](frmKeyboardWithDisplay& k) {
            k.txbTarget->setText("ann@example.org");
            k.txbKey->setText(key);
            QTest::keyClick(k.txbKey, Qt::Key_Return);
            EXPECT_EQ(k.isVisible(), !admissible) << key.toStdString();
        });
        EXPECT_EQ(keyboard().blnUseThisKey, admissible) << key.toStdString();
    }
}

TEST_F(KeyEntryDialog, TheKeyBoxEditsButKeepsNoHistory)
{
    // Storing mode; cursor moves, backspace and typing over a selected character all work in the
    // key box.
    showIn(*this, true, false, [&](frmKeyboardWithDisplay& k) {
        k.txbKey->clear();
        QTest::keyClicks(k.txbKey, "abce");
        QTest::keyClick(k.txbKey, Qt::Key_Left);
        QTest::keyClick(k.txbKey, Qt::Key_Backspace);
        QTest::keyClicks(k.txbKey, "cd");
        EXPECT_EQ(k.txbKey->text(), "abcde");
        QTest::keyClick(k.txbKey, Qt::Key_Home);
        QTest::keyClick(k.txbKey, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClicks(k.txbKey, "A");
        EXPECT_EQ(k.txbKey->text(), "Abcde");
        // Clearing from the main window empties the open dialog's key box, and the Ctrl+Z presses
        // after it bring nothing back.
        main->ClearKeyEntry(false);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(k.txbKey, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(k.txbKey->text(), "");
        QTest::keyClicks(k.txbKey, "xy");
        QTest::keyClick(k.txbKey, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(k.txbKey, Qt::Key_Delete);
        // After select-all and Delete, undo again leaves the box empty.
        QTest::keyClick(k.txbKey, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(k.txbKey->text(), "");
    });
}

TEST_F(KeyEntryDialog, ConcealShowsStars)
{
    showIn(*this, false, false, [&](frmKeyboardWithDisplay& k) {
        // The first click turns concealment on, since add mode opens in clear.
        k.chkConcealChars->click();
        k.txbKey->setText(u"abc");
        EXPECT_EQ(k.txbKey->echoMode(), QLineEdit::Password);
        EXPECT_EQ(k.txbKey->displayText(), "***");
        k.chkConcealChars->click();
        EXPECT_EQ(k.txbKey->echoMode(), QLineEdit::Normal);
    });
}

TEST_F(KeyEntryDialog, TheMasterKeyStartsConcealedAndCorrespondentsKeysAsLastChosen)
{
    // Returns the echo mode at opening, checks that the conceal box agrees with it, and optionally
    // clicks conceal before the dialog closes.
    auto echoOnOpening = [&](bool storing, bool fetching, bool clickConceal) {
        QLineEdit::EchoMode shown{};
        showIn(*this, storing, fetching, [&](frmKeyboardWithDisplay& k) {
            shown = k.txbKey->echoMode();
            EXPECT_EQ(k.chkConcealChars->isChecked(), shown == QLineEdit::Password);
            if (clickConceal)
                k.chkConcealChars->click();
        });
        return shown;
    };
    EXPECT_EQ(echoOnOpening(false, false, true), QLineEdit::Normal);  // add mode: in clear at first
    EXPECT_EQ(echoOnOpening(true, false, true), QLineEdit::Password); // revealed here, for now only
    EXPECT_EQ(echoOnOpening(false, true, false), QLineEdit::Password);
    // The first add opening chose concealment, and the storing and fetching openings in between
    // did not change it.
    EXPECT_EQ(echoOnOpening(false, false, true), QLineEdit::Password); // the add-mode choice stays
    // The click in the line above revealed the key again, and the next add opening keeps that.
    EXPECT_EQ(echoOnOpening(false, false, false), QLineEdit::Normal);
}

TEST_F(KeyEntryDialog, PastedTextThatAnEntryCannotCarryIsRefusedAtYes)
{
    // Text set directly bypasses the checks made while typing, so Yes refuses it: characters an
    // entry cannot carry get message 432 with the character and its code point, a tab gets its
    // code point only, and the date marks or & get message 161.
    struct Case {
        const char* box;
        QString text;
        QString message;
        MsgIcon icon;
    } const cases[] = {
        {"txbTarget", QString::fromUtf16(u"ann \u2713"),
         GetText(432).arg(QString::fromUtf16(u"\u2713 (U+2713)")), MsgIcon::Exclamation},
        {"txbDate", QString::fromUtf16(u"2026-12-12 \U0001F511"),
         GetText(432).arg(QString::fromUtf16(u"\U0001F511 (U+1F511)")), MsgIcon::Exclamation},
        {"txbTarget", "ann\tbob", GetText(432).arg("U+0009"), MsgIcon::Exclamation},
        {"txbTarget", QString("ann ") + QChar(0xBB) + " x", GetText(161), MsgIcon::Information},
        {"txbDate", "2026&12", GetText(161), MsgIcon::Information},
    };
    for (const Case& c : cases) {
        desk.shown.clear();
        showIn(*this, false, false, [&](frmKeyboardWithDisplay& k) {
            k.txbKey->setText(u"abcd efgh ijkl mnop");
            const auto boxes = boxesOf(k);
            // Picks the box named in the case by its objectName.
            const Box& box = *std::find_if(boxes.begin(), boxes.end(), [&](const Box& b) {
                return b.widget->objectName() == c.box;
            });
            // The refused text stays in the box and the dialog stays open for correcting it.
            box.set(c.text);
            k.cmdYes->click();
            EXPECT_TRUE(k.isVisible()) << c.box;
            EXPECT_EQ(box.get(), c.text);
        });
        EXPECT_FALSE(keyboard().blnUseThisKey);
        ASSERT_EQ(desk.shown.size(), 1u) << c.box;
        expectShown(0, c.message, c.icon, MsgButtons::Ok, GetText(51));
    }
}

// A Cyrillic "К" looks like a Latin "K" but would be stored, and summed, as "?": it is
// refused the moment it is typed, pasted or composed, and named with its code point.
TEST_F(KeyEntryDialog, CharactersAnEntryCannotCarryAreRefusedAsTheyAreTyped)
{
    const QString cyrillicK = QString::fromUtf16(u"\u041a");
    const QString refusal = GetText(432).arg(QString::fromUtf16(u"\u041a (U+041A)"));
    showIn(*this, false, false, [&](frmKeyboardWithDisplay& k) {
        for (const Box& box : boxesOf(k)) {
            box.set("ab");
            desk.shown.clear();
            // QTest types ASCII only: the key press a Cyrillic layout sends.
            QKeyEvent press(QEvent::KeyPress, 0x6eb, Qt::NoModifier, cyrillicK);
            // The Cyrillic character is refused in each of the three boxes with the same message,
            // and the box keeps "ab".
            QCoreApplication::sendEvent(box.widget, &press);
            EXPECT_EQ(box.get(), "ab") << box.widget->objectName().toStdString();
            ASSERT_EQ(desk.shown.size(), 1u) << box.widget->objectName().toStdString();
            expectShown(0, refusal, MsgIcon::Exclamation, MsgButtons::Ok, GetText(51));
        }

        // Pasting and an input method's commit reach the key box without a key press.
        desk.shown.clear();
        k.txbKey->setText(u"abcd efgh ijkl mnop");
        // The paste mixes Latin K's with the Cyrillic one; the whole paste is refused, not just
        // the one character.
        QGuiApplication::clipboard()->setText("KKKK " + cyrillicK);
        QTest::keyClick(k.txbKey, Qt::Key_V, Qt::ControlModifier);
        QInputMethodEvent composed;
        composed.setCommitString(cyrillicK);
        QCoreApplication::sendEvent(k.txbKey, &composed);
        EXPECT_EQ(k.txbKey->text(), "abcd efgh ijkl mnop");
        ASSERT_EQ(desk.shown.size(), 2u);
        expectShown(1, refusal, MsgIcon::Exclamation, MsgButtons::Ok, GetText(51));

        // A key copied as a whole line goes in without its line break.
        desk.shown.clear();
        // The leading blank is kept and the trailing line break dropped, so the pasted text joins
        // the key as " qrst".
        QGuiApplication::clipboard()->setText(" qrst\n");
        QTest::keyClick(k.txbKey, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(k.txbKey->text(), "abcd efgh ijkl mnop qrst");
        EXPECT_TRUE(desk.shown.empty());
    });
}

TEST_F(KeyEntryDialog, TheBoxSaysHowManyCharactersItHoldsAndWhenItIsFull)
{
    showIn(*this, false, false, [&](frmKeyboardWithDisplay& k) {
        k.txbKey->clear();
        // An empty box shows no length text; one character gets text 510, and larger counts use
        // 511 with the count.
        EXPECT_EQ(k.lblKeyLength->text(), "");
        QTest::keyClicks(k.txbKey, "a");
        EXPECT_EQ(k.lblKeyLength->text(), GetText(510));
        QTest::keyClicks(k.txbKey, "b c");
        EXPECT_EQ(k.lblKeyLength->text(), InsertCount(GetText(511), 4)); // blanks are held too
        // Only 64 of the 70 characters go in, and the full box gets text 512.
        QTest::keyClicks(k.txbKey, QString(70, u'x'));
        EXPECT_EQ(k.txbKey->text().size(), 64);
        EXPECT_EQ(k.lblKeyLength->text(), InsertCount(GetText(512), 64));
        // One character fewer brings back text 511 with 63.
        QTest::keyClick(k.txbKey, Qt::Key_Backspace);
        EXPECT_EQ(k.lblKeyLength->text(), InsertCount(GetText(511), 63));
    });
}

TEST_F(KeyEntryDialog, AnEntryNeedsANameAndANameAndDateOfItsOwnIsQuestioned)
{
    setList({{"Ann@Example.org \u00ab2026-12-12\u00bb aaaa bbbb cccc dddd", 2461000}});
    const QString key = "abcd efgh ijkl mnop";
    struct Case {
        QString target, date;
        std::vector<MsgAnswer> answers;
        bool added;
        QString message;
        MsgButtons buttons;
    } const cases[] = {
        {"   ", "2026-12-12", {}, false, GetText(435), MsgButtons::Ok},
        {"ann@example.org",
         "2026-12-12",
         {MsgAnswer::No},
         false,
         GetText(436).arg("ann@example.org", "2026-12-12"),
         MsgButtons::YesNo},
        {"ann@example.org",
         "2026-12-12",
         {MsgAnswer::Yes},
         true,
         GetText(436).arg("ann@example.org", "2026-12-12"),
         MsgButtons::YesNo},
        {"ann@example.org", "2026-12-13", {}, true, {}, MsgButtons::Ok},
        {"bob", "2026-12-12", {}, true, {}, MsgButtons::Ok},
    };
    for (const Case& c : cases) {
        desk.shown.clear();
        // Queues the answer for the Yes/No question, if the case has one.
        desk.answers.assign(c.answers.begin(), c.answers.end());
        showIn(*this, false, false, [&](frmKeyboardWithDisplay& k) {
            k.txbTarget->setText(c.target);
            k.txbDate->setText(c.date);
            k.txbKey->setText(key);
            k.cmdYes->click();
            EXPECT_EQ(k.isVisible(), !c.added) << c.target.toStdString();
            // A refused or declined entry leaves the dialog open, so it is closed here to end the
            // modal run.
            if (!c.added)
                k.reject();
        });
        EXPECT_EQ(keyboard().blnUseThisKey, c.added) << c.target.toStdString();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(desk.shown.empty()) << c.target.toStdString();
            continue;
        }
        ASSERT_EQ(desk.shown.size(), 1u) << c.target.toStdString();
        expectShown(0, c.message,
                    c.buttons == MsgButtons::Ok ? MsgIcon::Exclamation : MsgIcon::None, c.buttons,
                    GetText(51));
    }
}

} // namespace
