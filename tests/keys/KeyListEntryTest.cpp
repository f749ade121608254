/*
 * Checks the text form of a key list entry. ComposeEntryText joins target, date and key with the
 * date between the open and close marks. EntryKey takes back the key alone, and SplitEntryText
 * takes back all three parts. The cases show that composing and splitting agree on the separating
 * blanks, and that missing marks or parts give empty strings rather than failures.
 */
#include "keys/KeyListEntry.h"

#include <gtest/gtest.h>

namespace {

// The marks around the date, held as QStrings so they concatenate with the literals in the cases.
const QString L = QString(OpenDateMark);
const QString R = QString(CloseDateMark);

TEST(ComposeEntryText, TargetDateKeyTrimmed)
{
    // One blank goes between the target and the open mark, and one between the close mark and the
    // key.
    EXPECT_EQ(ComposeEntryText("ann@example.org", "2007-03-01", "abcd efgh ijkl mnop"),
              "ann@example.org " + L + "2007-03-01" + R + " abcd efgh ijkl mnop");
    // An empty target box gives an entry that starts with «.
    EXPECT_EQ(ComposeEntryText("", "2007-03-01", "k"), L + "2007-03-01" + R + " k");
    // With all three parts empty only the two marks remain, and neither separating blank is added.
    EXPECT_EQ(ComposeEntryText("", "", ""), L + R);
}

TEST(EntryKey, TextAfterFirstCloseMarkTrimmed)
{
    // The key is whatever follows the first close mark, trimmed. Without any mark the whole entry
    // is the key. A close mark at the very end leaves an empty key, and a second close mark stays
    // inside the key.
    struct Case {
        QString entry, key;
    } const cases[] = {
        {"ann " + L + "d" + R + "  the key  ", "the key"},
        {"no marks at all ", "no marks at all"},
        {"ann " + L + "d" + R, ""},
        {"a" + R + " b " + R + " c", "b " + R + " c"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EntryKey(c.entry), c.key) << c.entry.toStdString();
}

TEST(SplitEntryText, PartsAndMissingParts)
{
    // The last case puts a close mark before the open mark. The target is still everything before
    // the open mark and the key everything after the first close mark, so the two overlap and the
    // date comes out empty.
    struct Case {
        QString entry, target, date, key;
    } const cases[] = {
        {"ann@example.org " + L + "2007-03-01" + R + " k e y", "ann@example.org", "2007-03-01",
         "k e y"},
        {L + "2007-03-01" + R + " key", "", "2007-03-01", "key"},
        {"bob " + L + R + " key", "bob", "", "key"},
        {"just a key", "", "", "just a key"},
        {"odd " + R + " key " + L + "x", "odd " + R + " key", "", "key " + L + "x"},
    };
    for (const auto& c : cases) {
        const EntryParts p = SplitEntryText(c.entry);
        EXPECT_EQ(p.target, c.target) << c.entry.toStdString();
        EXPECT_EQ(p.date, c.date) << c.entry.toStdString();
        EXPECT_EQ(p.key, c.key) << c.entry.toStdString();
    }
}

} // namespace
