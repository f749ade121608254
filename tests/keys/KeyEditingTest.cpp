/*
 * Drives the main window's key-list commands through KeyWindowTest: adding a key through the
 * scripted key-entry dialog, deleting and undoing, hiding and showing the list, the key count
 * label and the key details window. Each entry text holds the name, the date between « and », then
 * the key, and each entry carries as its number the day it was added. answerKey and cancelKey
 * script the dialog before a command opens it. desk records every message box and gives the queued
 * answers, and modalActions run inside a modal window while it is open. blnKeyListNotStored is the
 * flag for changes not yet stored.
 */
#include "KeyWindowFixture.h"

#include "keys/KeyListEntry.h"
#include "keys/KeyRules.h"
#include "platform/Twips.h"
#include "support/DatePr2.h"
#include "support/StrProc.h"
#include "ui/KeyWindows.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

namespace {

using KeyEditing = KeyWindowTest;

// The entries follow the layout the commands compose, with consecutive days, so they can be
// compared with what the commands produce.
const std::vector<ListEntry> three = {{"a \u00ab2026-01-01\u00bb aaaa bbbb cccc dddd", 2461000},
                                      {"b \u00ab2026-01-02\u00bb eeee ffff gggg hhhh", 2461001},
                                      {"c \u00ab2026-01-03\u00bb iiii jjjj kkkk llll", 2461002}};

TEST_F(KeyEditing, AddKeyComposesTheEntryWithTodaysDayAndMovesTheFocus)
{
    // With index 1 selected, the test shows that the new entry still goes on top and takes the
    // selection.
    setList(three, 1);
    // The double blank inside the key checks that blanks are folded to one in the composed entry.
    answerKey("abcd  efgh ijkl mnop", false, "ann@example.org", "2027-01-01");
    main->cmdAddKey_Click();
    const QString entry = "ann@example.org \u00ab2027-01-01\u00bb abcd efgh ijkl mnop";
    ASSERT_EQ(main->cboKeys->count(), 4);
    EXPECT_EQ(main->cboKeys->itemText(0), entry);
    // The day comes from TodayJdn(), not from the 2027-01-01 typed into the date box.
    EXPECT_EQ(main->cboKeys->itemData(0).toInt(), TodayJdn());
    EXPECT_EQ(main->cboKeys->currentIndex(), 0);
    EXPECT_TRUE(main->blnKeyListNotStored);
    EXPECT_EQ(main->focusWidget(), main->cmdEncryptMessage)
        << main->focusWidget()->objectName().toStdString();
    EXPECT_TRUE(desk.shown.empty()); // no keyfile: no offer to fetch first

    // The same text again, confirmed over the question, adds nothing but still counts as a
    // change; an entry without a name is refused.
    main->blnKeyListNotStored = false;
    // After folding, this key gives the same entry text as the first add, so the count stays at 4.
    answerKey("abcd efgh ijkl mnop", false, "ann@example.org", "2027-01-01");
    main->cmdAddKey_Click();
    EXPECT_EQ(main->cboKeys->count(), 4);
    EXPECT_TRUE(main->blnKeyListNotStored);
    // An entry with an empty name is refused with message 435, the same refusal the dialog test
    // expects for a blank name.
    answerKey("qrst uvwx yzab cdef", false, "", "2027-01-01");
    main->cmdAddKey_Click();
    EXPECT_EQ(main->cboKeys->count(), 4);
    ASSERT_FALSE(desk.shown.empty());
    EXPECT_EQ(desk.shown.back().text, GetText(435));
}

TEST_F(KeyEditing, RefusedAddChangesNothing)
{
    setList(three, 2);
    // The dialog is dismissed without confirming, so the list keeps its entries and the flag stays
    // unset.
    cancelKey();
    main->cmdAddKey_Click();
    EXPECT_EQ(list(), three);
    EXPECT_FALSE(main->blnKeyListNotStored);
}

TEST_F(KeyEditing, AddToAnEmptyListOffersToFetchTheKeyfileFirst)
{
    // The file exists at the keyfile path but does not hold a keyfile; its existence alone is
    // enough for adding to an empty list to ask about fetching first.
    QFile f(main->strStoredKeysFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a keyfile");
    f.close();
    desk.answers = {MsgAnswer::No};
    answerKey("abcd efgh ijkl mnop", false, "x", "d");
    main->cmdAddKey_Click();
    ASSERT_FALSE(desk.shown.empty());
    expectShown(0, GetText(343) + CrLf + GetText(344), MsgIcon::None, MsgButtons::YesNo,
                GetText(345));
    // Answering No declines the fetch but not the add, so the new key is the only entry.
    EXPECT_EQ(main->cboKeys->count(), 1);
}

TEST_F(KeyEditing, ThreeDeletionsAndThreeUndosRestoreInReverseOrder)
{
    setList(three, 2);
    // After three undos the flag clears because the list holds these same entries again, even in
    // another order.
    main->KeyListMatchesKeyfile(three); // as fetched
    main->cmdDeleteKeyShown_Click();
    // Deleting the selected last entry selects the new last one, so each of the next two deletions
    // takes the selected entry.
    EXPECT_EQ(main->cboKeys->currentIndex(), 1); // the new last entry
    main->cmdDeleteKeyShown_Click();
    main->cmdDeleteKeyShown_Click();
    EXPECT_EQ(main->cboKeys->count(), 0);
    EXPECT_EQ(main->cboKeys->currentIndex(), -1);
    EXPECT_TRUE(main->blnKeyListNotStored);

    main->cmdUndoLastDeletion_Click();
    // The first undo brings back a, the last entry to be deleted.
    EXPECT_EQ(list(), std::vector<ListEntry>({three[0]}));
    // The flag stays set while the list still differs from the entries recorded as the keyfile's.
    EXPECT_TRUE(main->blnKeyListNotStored);
    main->cmdUndoLastDeletion_Click();
    EXPECT_TRUE(main->blnKeyListNotStored);
    main->cmdUndoLastDeletion_Click();
    // Each undo puts its entry on top: the last deleted (c, the first to go) ends up first.
    EXPECT_EQ(list(), std::vector<ListEntry>({three[2], three[1], three[0]}));
    EXPECT_EQ(main->cboKeys->currentIndex(), 0);
    EXPECT_FALSE(main->blnKeyListNotStored); // the keyfile's entries again, in another order

    desk.shown.clear();
    // With nothing left to undo, message 61 is shown under title 62 and the list is left as it is.
    main->cmdUndoLastDeletion_Click();
    ASSERT_EQ(desk.shown.size(), 1u);
    expectShown(0, GetText(61), MsgIcon::Information, MsgButtons::Ok, GetText(62));
}

TEST_F(KeyEditing, OneHundredAndOneDeletionsAreAllKept)
{
    std::vector<ListEntry> many;
    for (int i = 0; i < 101; ++i)
        many.push_back({QString("k%1 \u00ab\u00bb some key text %1").arg(i), 2460000 + i});
    setList(many, 0);
    // Each deletion takes index 0 because the entry that moves up takes the selection; each undo
    // puts its entry back on top, which restores the order.
    for (int i = 0; i < 101; ++i)
        main->cmdDeleteKeyShown_Click();
    EXPECT_EQ(main->cboKeys->count(), 0);
    for (int i = 0; i < 101; ++i)
        main->cmdUndoLastDeletion_Click();
    EXPECT_EQ(list(), many);
}

TEST_F(KeyEditing, DeleteAndUndoNeedTheListVisible)
{
    setList(three, 0);
    // While the list is hidden, both commands only show a message: 59 for deleting, 60 for
    // undoing.
    main->cboKeys->setVisible(false);
    main->cmdDeleteKeyShown_Click();
    main->cmdUndoLastDeletion_Click();
    ASSERT_EQ(desk.shown.size(), 2u);
    // Titled by the buttons' captions, without their Alt letter markers.
    expectShown(0, GetText(59), MsgIcon::None, MsgButtons::Ok,
                WithoutMnemonic(main->cmdDeleteKeyShown->text()));
    expectShown(1, GetText(60), MsgIcon::None, MsgButtons::Ok,
                WithoutMnemonic(main->cmdUndoLastDeletion->text()));
    EXPECT_EQ(list(), three);
}

TEST_F(KeyEditing, HidingClearsTheSelectionAndShowingRestoresIt)
{
    setList(three, 1);
    // Starting from caption 34, a click hides the keys and changes the caption to 35, and the next
    // click shows them again.
    main->cmdKeylistHideShow->setText(GetText(34));
    main->cmdKeylistHideShow_Click();
    EXPECT_EQ(main->cmdKeylistHideShow->text(), GetText(35));
    EXPECT_EQ(main->cboKeys->currentIndex(), -1);
    EXPECT_FALSE(main->cboKeys->isEnabled());
    // Hiding keeps the list on screen but disabled, with no entry selected.
    EXPECT_TRUE(main->cboKeys->isVisible());
    main->cmdKeylistHideShow_Click();
    EXPECT_EQ(main->cmdKeylistHideShow->text(), GetText(34));
    // The index selected before hiding comes back.
    EXPECT_EQ(main->cboKeys->currentIndex(), 1);
    EXPECT_TRUE(main->cboKeys->isEnabled());
}

TEST_F(KeyEditing, PickingAKeyMovesTheFocusToTheMessageCommand)
{
    // The focus goes to whichever message command matches the checked option button.
    main->optEncrypt->setChecked(true);
    main->cboKeys_Click();
    EXPECT_EQ(main->focusWidget(), main->cmdEncryptMessage);
    main->optDecrypt->setChecked(true);
    main->cboKeys_Click();
    EXPECT_EQ(main->focusWidget(), main->cmdDecryptMessage);
}

TEST_F(KeyEditing, KeyCountLabel)
{
    struct Case {
        int n;
        QString text;
    } const cases[] = {{0, GetText(31)},
                       {1, GetText(32)},
                       {3, InsertCount(GetText(33), 3)},
                       {1234, InsertCount(GetText(33), 1234)}};
    for (const Case& c : cases) {
        std::vector<ListEntry> entries;
        for (int i = 0; i < c.n; ++i)
            entries.push_back({QString::number(i), 0});
        setList(entries);
        main->ShowKeyCount();
        EXPECT_EQ(main->lblNumKeysSpecified->text(), c.text) << c.n;
    }
}

TEST_F(KeyEditing, DetailsShowTheEntryParts)
{
    // Shown in place of a part the entry lacks.
    const QString empty = "[" + GetText(133) + "]";
    struct Case {
        ListEntry entry;
        QString target, date, key, count;
    } const cases[] = {
        {{"ann@example.org \u00ab2007-03-01\u00bb abcd efgh ijkl mnop", 2454161},
         "ann@example.org",
         "2007-03-01",
         "abcd efgh ijkl mnop",
         "16"},
        {{"\u00ab2007-03-01\u00bb abcd efgh ijkl mnop", 2451545},
         empty,
         "2007-03-01",
         "abcd efgh ijkl mnop",
         "16"},
        {{"bob \u00ab\u00bb k e y", 2451545}, "bob", empty, "k e y", "3"},
        {{"foreign entry without marks", 2451545},
         empty,
         empty,
         "foreign entry without marks",
         "24"},
    };
    for (const Case& c : cases) {
        setList({c.entry}, 0);
        // Queued before the click; it runs once the details window is shown modally, so its labels
        // are read while it is open.
        desk.modalActions.push_back([&](QDialog& d) {
            auto& w = dynamic_cast<frmKeyDetails&>(d);
            EXPECT_EQ(w.lblTarget[1]->text(), c.target);
            EXPECT_EQ(w.lblDate[1]->text(), c.date);
            EXPECT_EQ(w.lblKey[1]->text(), c.key);
            EXPECT_EQ(w.lblNumChars[1]->text(), c.count);
            // The checksum is taken from the key after ReducedKey, not from the text as shown.
            EXPECT_EQ(w.lblChecksum[1]->text(), QString::number(KeyChecksum(ReducedKey(c.key))));
            EXPECT_EQ(w.lblKeyAddedOn[1]->text(), KeyDateText(c.entry.day));
            // The window opens 3775 twips below the top of the main window's frame.
            EXPECT_EQ(w.y(), main->frameGeometry().top() + twipsToPixels(3775));
            return 0;
        });
        main->cmdKeyDetails_Click();
        // modalShown records the class name of each window opened modally.
        EXPECT_EQ(desk.modalShown.back(), "frmKeyDetails");
    }
}

TEST_F(KeyEditing, DetailsOfHiddenKeysSayHowToShowThem)
{
    setList(three, 1);
    // Hides the keys, so the details are refused: message 434 names the caption of the show
    // command and the focus moves to that command.
    main->cmdKeylistHideShow_Click();
    main->cmdKeyDetails_Click();
    EXPECT_TRUE(desk.modalShown.empty());
    ASSERT_EQ(desk.shown.size(), 1u);
    // The caption carries an & marking its Alt letter, which the message leaves out.
    QString show = GetText(35);
    show.remove(u'&');
    expectShown(0, GetText(434).arg(show), MsgIcon::Information, MsgButtons::Ok, GetText(163));
    EXPECT_EQ(main->focusWidget(), main->cmdKeylistHideShow);
    // Nor is a hidden entry deleted, or a deleted one brought back into view.
    main->cmdDeleteKeyShown_Click();
    main->cmdUndoLastDeletion_Click();
    EXPECT_EQ(list(), three);
    ASSERT_EQ(desk.shown.size(), 3u);
    expectShown(1, GetText(59), MsgIcon::None, MsgButtons::Ok,
                WithoutMnemonic(main->cmdDeleteKeyShown->text()));
    expectShown(2, GetText(60), MsgIcon::None, MsgButtons::Ok,
                WithoutMnemonic(main->cmdUndoLastDeletion->text()));

    // Once the list is shown again the details open and no new message is added.
    main->cmdKeylistHideShow_Click();
    main->cmdKeyDetails_Click();
    ASSERT_EQ(desk.modalShown.size(), 1u);
    EXPECT_EQ(desk.shown.size(), 3u);
}

TEST_F(KeyEditing, DetailsWithNoEntrySelectedShowEmptyFields)
{
    setList({{"ann \u00ab2007-03-01\u00bb abcd efgh ijkl mnop", 2454161}}, 0);
    // A selected entry first, so stale values would show.
    main->cmdKeyDetails_Click();
    // A first opening has already filled the labels, so this second opening with nothing selected
    // shows whether they are cleared.
    main->cboKeys->setCurrentIndex(-1);
    desk.modalActions.push_back([](QDialog& d) {
        auto& w = dynamic_cast<frmKeyDetails&>(d);
        for (QLabel* field : {w.lblTarget[1], w.lblDate[1], w.lblKey[1], w.lblNumChars[1],
                              w.lblChecksum[1], w.lblKeyAddedOn[1]})
            EXPECT_EQ(field->text(), QString()) << field->objectName().toStdString();
        return 0;
    });
    main->cmdKeyDetails_Click();
    // Both openings were shown, the first with the entry and this one without.
    EXPECT_EQ(desk.modalShown.size(), 2u);
}

TEST_F(KeyEditing, KeyWindowsTakeTheirCaptionsFromTheCatalogue)
{
    // Fills the captions of the key windows as well; each pair below compares what is shown with
    // the catalogue text.
    main->SetLanguageDependentText();
    frmKeyboardWithDisplay& k = keyboard();
    frmKeyDetails& d = keyDetailsWindow();
    frmSpecifyKeyfilePath& p = keyfilePathWindow();
    const std::pair<QString, QString> captions[] = {
        {k.cmdYes->text(), GetText(97)},
        {k.cmdNo->text(), GetText(98)},
        {k.cmdCancel->text(), GetText(184)},
        {k.lblDate->text(), GetText(132)},
        {k.chkConcealChars->text(), GetText(37)},
        {k.chkEraseKey->text(), GetText(129)},
        {d.windowTitle(), GetText(163)},
        {d.cmdClose->text(), GetText(101)},
        {d.lblKey[0]->text(), GetText(110) + ":"},
        {d.lblTarget[0]->text(), GetText(131)},
        {d.lblDate[0]->text(), GetText(132)},
        {d.lblKeyAddedOn[0]->text(), GetText(134)},
        {d.lblNumChars[0]->text(), GetText(135)},
        {d.lblChecksum[0]->text(), GetText(136)},
        {p.windowTitle(), WithoutMnemonic(GetText(19))},
        {p.cmdChangeKFP->text(), GetText(139)},
        {p.cmdClose->text(), GetText(172)},
        {p.lblThePathTo->text(), GetText(137)},
        {p.lblGetStoreOps->text(), GetText(138)},
    };
    for (const auto& [shown, expected] : captions) {
        // Keeps an empty caption from passing just because the catalogue text is also empty.
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(shown, expected);
    }
}

TEST_F(KeyEditing, DetailsOfAnEmptyListMoveTheFocusToAddKey)
{
    // With an empty list the details window does not open and the focus goes to the add command.
    main->cmdKeyDetails_Click();
    EXPECT_TRUE(desk.modalShown.empty());
    EXPECT_EQ(main->focusWidget(), main->cmdAddKey);
}

} // namespace
