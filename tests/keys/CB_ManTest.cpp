/*
 * Tests the list helpers on a PlainDropDown, an in-memory list of text and day pairs with a
 * selected index and a sorted flag: finding, adding, deleting and undoing entries. The deletion
 * store read through DeletedEntries() is shared by all calls, so SetUp resets it before each test
 * and the case loop resets it again. Each deletion is stored as text and day joined by a tab,
 * oldest first, and each undo takes back the newest one.
 */
#include "keys/CB_Man.h"

#include <gtest/gtest.h>

namespace {

class CB_ManTest : public ::testing::Test {
protected:
    // Without this reset, counts and stored deletions from earlier tests would carry into
    // DeletedEntries().
    void SetUp() override { InitUndoBuffer(); }

    // A selected index of -1 means nothing is selected, which the delete cases rely on.
    static PlainDropDown listOf(std::vector<ListEntry> items, int selected, bool sorted = false)
    {
        PlainDropDown list(sorted);
        list.items = std::move(items);
        list.selected = selected;
        return list;
    }
};

// The texts are already in sorted order, so the same list also serves as a sorted list.
const std::vector<ListEntry> abc = {{"a", 10}, {"b", 20}, {"c", 30}};

TEST_F(CB_ManTest, FindListEntryIsExactAndCaseSensitive)
{
    const PlainDropDown list = listOf({{"Key", 1}, {"key", 2}, {"key", 3}}, -1);
    // The two "key" entries differ only by day; the first match, index 1, is returned, and a
    // trailing blank is not trimmed before comparing.
    EXPECT_EQ(FindListEntry(list, "key"), 1);
    EXPECT_EQ(FindListEntry(list, "Key"), 0);
    EXPECT_EQ(FindListEntry(list, "key "), -1);
}

TEST_F(CB_ManTest, AddListEntryUnsortedInsertsAtPositionAndSelects)
{
    PlainDropDown list = listOf(abc, 2);
    // The selection moves to the new entry even though "c" was selected.
    AddListEntry(list, "new", 77, 0);
    EXPECT_EQ(list.items, (std::vector<ListEntry>{{"new", 77}, {"a", 10}, {"b", 20}, {"c", 30}}));
    EXPECT_EQ(list.selected, 0);

    // Position 2 counts in the list after the first insert, giving new, a, mid, b, c.
    AddListEntry(list, "mid", 5, 2);
    EXPECT_EQ(list.text(2), "mid");
    EXPECT_EQ(list.selected, 2);

    // Empty or already present texts add nothing and leave the selection.
    const auto before = list.items;
    AddListEntry(list, "", 1);
    // The duplicate check compares text only: day 99 differs from b's 20, and still nothing is
    // added.
    AddListEntry(list, "b", 99);
    EXPECT_EQ(list.items, before);
    EXPECT_EQ(list.selected, 2);
}

TEST_F(CB_ManTest, AddListEntrySortedListPlacesTheText)
{
    PlainDropDown list = listOf({{"a", 1}, {"c", 3}}, -1, true);
    // On a sorted list the position is ignored; "b" goes between a and c and index 1 is selected.
    AddListEntry(list, "b", 2, 0);
    EXPECT_EQ(list.items, (std::vector<ListEntry>{{"a", 1}, {"b", 2}, {"c", 3}}));
    EXPECT_EQ(list.selected, 1);
}

TEST_F(CB_ManTest, DeleteSelectsTheEntryThatTakesThePlace)
{
    struct Case {
        std::vector<ListEntry> items;
        int selected;
        std::vector<ListEntry> after;
        int selectedAfter;
    } const cases[] = {
        {abc, 2, {{"a", 10}, {"b", 20}}, 1}, // last: the new last
        {abc, 1, {{"a", 10}, {"c", 30}}, 1}, // middle: the one that moved up
        {abc, 0, {{"b", 20}, {"c", 30}}, 0},
        {{{"only", 1}}, 0, {}, -1},
        {abc, -1, abc, -1}, // nothing selected: nothing happens
    };
    for (const auto& c : cases) {
        InitUndoBuffer();
        PlainDropDown list = listOf(c.items, c.selected);
        DeleteListEntry(list);
        EXPECT_EQ(list.items, c.after);
        EXPECT_EQ(list.selected, c.selectedAfter);
        EXPECT_EQ(DeletedEntries().count, c.selected < 0 ? 0 : 1);
    }
}

TEST_F(CB_ManTest, UndosRestoreInReverseOrderWithTheirDays)
{
    PlainDropDown list = listOf(abc, 0);
    DeleteListEntry(list); // a
    DeleteListEntry(list); // b
    // Makes sure c, the only entry left, is the selected one.
    list.selected = 0;
    DeleteListEntry(list); // c
    ASSERT_TRUE(list.items.empty());
    // The store keeps the oldest deletion first, while undo takes from the newest end.
    EXPECT_EQ(DeletedEntries().stored[0], "a\t10");

    // Each undo inserts at index 0 and selects it: c, then b above it, then a above both gives a,
    // b, c again.
    UndoListDeletion(list);
    EXPECT_EQ(list.items, (std::vector<ListEntry>{{"c", 30}}));
    UndoListDeletion(list);
    UndoListDeletion(list);
    EXPECT_EQ(list.items, (std::vector<ListEntry>{{"a", 10}, {"b", 20}, {"c", 30}}));
    EXPECT_EQ(list.selected, 0);
    EXPECT_EQ(DeletedEntries().count, 0);

    UndoListDeletion(list); // nothing left: nothing changes
    EXPECT_EQ(list.items.size(), 3u);
}

TEST_F(CB_ManTest, UndoIntoSortedListSelectsWhereTheEntryWent)
{
    PlainDropDown list = listOf(abc, 1, true);
    DeleteListEntry(list);
    UndoListDeletion(list);
    EXPECT_EQ(list.items, abc);
    EXPECT_EQ(list.selected, 1);
}

TEST_F(CB_ManTest, UndoOfATextPresentAgainOnlySelectsIt)
{
    PlainDropDown list = listOf(abc, 1);
    DeleteListEntry(list);
    // "b" comes back with day 99 at the end of [a, c]; the undo finds the text present and only
    // selects index 2, keeping day 99, yet still uses up the stored deletion.
    AddListEntry(list, "b", 99, 3);
    list.selected = 0;
    UndoListDeletion(list);
    EXPECT_EQ(list.items, (std::vector<ListEntry>{{"a", 10}, {"c", 30}, {"b", 99}}));
    EXPECT_EQ(list.selected, 2);
    EXPECT_EQ(DeletedEntries().count, 0);
}

TEST_F(CB_ManTest, EveryDeletionIsKeptAsTheStoreGrows)
{
    const int n = 250;
    PlainDropDown list;
    for (int i = 0; i < n; ++i)
        list.items.push_back({QString("k%1").arg(i), 1000 + i});
    for (int i = 0; i < n; ++i) {
        list.selected = 0;
        DeleteListEntry(list);
        if (i == 100) {
            // stored.size() is the room in the store, not the count: after 101 deletions it holds
            // 101, and the 102nd deletion makes it grow by ten to 111.
            EXPECT_EQ(DeletedEntries().stored.size(), 101);
        } else if (i == 101) {
            EXPECT_EQ(DeletedEntries().stored.size(), 111);
        }
    }
    EXPECT_EQ(DeletedEntries().count, n);
    // k0 was deleted first and k249 last, so the undos restore k249 first and put each later one
    // on top, ending in k0 to k249 order.
    for (int i = 0; i < n; ++i)
        UndoListDeletion(list);
    ASSERT_EQ(list.count(), n);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(list.items[i], (ListEntry{QString("k%1").arg(i), 1000 + i}));
}

} // namespace
