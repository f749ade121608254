/*
 * Tests the byte form of the stored key list. KeyListPlaintext writes each entry as text, tab,
 * number, tab, one byte per character. ParseKeyListPlaintext reads it back, stops at the first
 * incomplete record, and reports through an optional flag whether the input ended on a record
 * boundary. LeadingNumber reads the numeric start of a field.
 */
#include "keys/KeyfileText.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyListPlaintext, TextTabDayTabPerEntry)
{
    EXPECT_EQ(KeyListPlaintext({{"ann", 2454192}}), QByteArray("ann\t2454192\t"));
    // Negative numbers and empty text are written as they are; every entry adds two tabs, even one
    // with empty text.
    EXPECT_EQ(KeyListPlaintext({{"a", -3}, {"", 0}}), QByteArray("a\t-3\t\t0\t"));
    // One byte per character in Windows-1252.
    EXPECT_EQ(KeyListPlaintext({{QString::fromUtf16(u"\u00ab\u20ac\u00bb"), 1}}),
              QByteArray("\xab\x80\xbb\t1\t"));
}

TEST(ParseKeyListPlaintext, ReadsBackWhatWasWritten)
{
    // The empty list must also survive the round trip.
    const std::vector<ListEntry> lists[] = {
        {{"ann \u00ab2007-03-01\u00bb key one", 2454161}, {"b", -7}, {"c \u20ac", 0}},
        {{"only", 1}},
        {},
    };
    for (const auto& list : lists)
        EXPECT_EQ(ParseKeyListPlaintext(KeyListPlaintext(list)), list);
}

TEST(ParseKeyListPlaintext, ListsLongerThan32767CharactersReadBack)
{
    std::vector<ListEntry> list;
    // Each entry is over 60 characters, so 1200 of them give more than 65536 bytes, which the
    // ASSERT confirms before the round trip.
    for (int i = 0; i < 1200; ++i)
        list.push_back(
            {QString("target%1 \u00ab2026-12-12\u00bb ").arg(i) + QString(40, 'k'), 2461000 + i});
    const QByteArray p = KeyListPlaintext(list);
    ASSERT_GT(p.size(), 65536);
    EXPECT_EQ(ParseKeyListPlaintext(p), list);
}

TEST(ParseKeyListPlaintext, ForeignTextStopsAtFirstIncompleteRecord)
{
    struct Case {
        QByteArray plaintext;
        std::vector<ListEntry> entries;
    } const cases[] = {
        {"no tabs in here at all", {}},
        {"one tab\tonly", {}},
        {"a\t1\tb\t2", {{"a", 1}}},
        {"a\t1\tbbbb", {{"a", 1}}},
        {"a\t 12 x\t", {{"a", 12}}},
        {"a\tzz\t", {{"a", 0}}},
        {"\t\t\t\t", {{"", 0}, {"", 0}}},
        {"x", {}},
        {"", {}},
    };
    // As the cases show, a number field such as " 12 x" or "zz" is read by its leading number.
    // "\t\t\t\t" gives two empty entries, and the flag stays true only for empty input or input
    // ending in a tab.
    for (const auto& c : cases) {
        bool complete = true;
        EXPECT_EQ(ParseKeyListPlaintext(c.plaintext, &complete), c.entries)
            << c.plaintext.toStdString();
        EXPECT_EQ(complete, c.plaintext.isEmpty() || c.plaintext.endsWith('\t'))
            << c.plaintext.toStdString();
    }
}

TEST(LeadingNumber, LeadingNumericPartRounded)
{
    struct Case {
        const char* text;
        int32_t value;
    } const cases[] = {
        {"2454192", 2454192},
        {" 2454192\t", 2454192},
        {"-15", -15},
        {"+4", 4},
        {"1 2 3", 123},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"2.5", 2},
        {"3.5", 4},
        {"-2.5", -2},
        {"0.49", 0},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
    };
    // Spaces between digits are skipped ("1 2 3" gives 123). Halves round to even (2.5 gives 2,
    // 3.5 gives 4, -2.5 gives -2), and values past the int32 range are clamped to its ends.
    for (const auto& c : cases)
        EXPECT_EQ(LeadingNumber(c.text), c.value) << c.text;
}

} // namespace
