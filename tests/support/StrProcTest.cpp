/*
 * Table-driven checks of the StrProc string helpers, where each row pairs an input with the result
 * expected from it. Each loop puts its input into the failure message so that a failing row can be
 * found. The cases pin down edge cases: position limits, doubled marks, and line breaks that touch
 * each other.
 */
#include "support/StrProc.h"

#include <gtest/gtest.h>

namespace {

// Positions count from 1, and a start of 0 acts like 1: dashes in "a-b-c-d" sit at 2, 4 and 6, so
// start 3 removes only the last two and gives "a-bcd", while start 7 or any later start changes
// nothing.
TEST(StrProc, RemovesTheCharacterFromTheStartPositionOn)
{
    const struct {
        const char* text;
        char ch;
        int start;
        const char* result;
    } cases[] = {
        {"a-b-c-d", '-', 1, "abcd"},
        {"a-b-c-d", '-', 2, "abcd"},
        {"a-b-c-d", '-', 3, "a-bcd"},
        {"a-b-c-d", '-', 7, "a-b-c-d"},
        {"a-b-c-d", '-', 100, "a-b-c-d"},
        {"a-b-c-d", '-', 0, "abcd"},
        {"", '-', 1, ""},
        {"----", '-', 3, "--"},
        {"abc", 'x', 1, "abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RemoveCharFrom(QString::fromLatin1(c.text), QLatin1Char(c.ch), c.start),
                  QString::fromLatin1(c.result));
    }
}

// Only the space character is dropped, and only after index 0: a leading space survives, "    "
// shrinks to " ", and a tab in "x\t y" is kept.
TEST(StrProc, KeepsOnlyALeadingSpace)
{
    const struct {
        const char* text;
        const char* result;
    } cases[] = {
        {" a b  c ", " abc"}, {"a b c", "abc"},  {"    ", " "}, {" ", " "}, {"", ""},
        {"abc", "abc"},       {"x\t y", "x\ty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RemoveSpacesAfterFirst(QString::fromLatin1(c.text)),
                  QString::fromLatin1(c.result));
    }
}

} // namespace

// A doubled "&&" reads as one literal "&" and is never a mark, a lone trailing "&" stays as it is,
// and the letter comes back in upper case ("deta&ils" gives I); with no mark it is QChar(0).
TEST(StrProc, CaptionsReadWithoutTheirAltMarkAndNameTheirAltLetter)
{
    const struct {
        const char* caption;
        const char* reads;
        char16_t letter;
    } cases[] = {
        {"&Help", "Help", u'H'},
        {"Show key deta&ils", "Show key details", u'I'},
        {"Ver&größern", "Vergrößern", u'G'},
        {"Save && &quit", "Save & quit", u'Q'},
        {"Fish && chips", "Fish & chips", 0},
        {"No mark", "No mark", 0},
        {"Trailing &", "Trailing &", 0},
        {"", "", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WithoutMnemonic(QString::fromUtf8(c.caption)), QString::fromUtf8(c.reads))
            << c.caption;
        EXPECT_EQ(MnemonicOf(QString::fromUtf8(c.caption)), QChar(c.letter)) << c.caption;
    }
}

// CR, LF and CRLF each count as one break, so "\n\r" is two breaks, while "\r\r\n" is a lone CR
// followed by a pair.
TEST(StrProc, EveryLineBreakBecomesOneCrLfOrOneLf)
{
    const struct {
        const char16_t* text;
        const char16_t* crLf;
        const char16_t* lf;
    } cases[] = {
        {u"", u"", u""},
        {u"no break", u"no break", u"no break"},
        {u"a\r\nb\nc\rd", u"a\r\nb\r\nc\r\nd", u"a\nb\nc\nd"},
        {u"\n\r", u"\r\n\r\n", u"\n\n"},   // LF then CR: two breaks
        {u"\r\r\n", u"\r\n\r\n", u"\n\n"}, // a lone CR before a pair
        {u"\r\n\n", u"\r\n\r\n", u"\n\n"}, // a pair before a lone LF
        {u"end\r", u"end\r\n", u"end\n"},  // a CR as the very last character
        {u"\u00e9\r\u20ac", u"\u00e9\r\n\u20ac", u"\u00e9\n\u20ac"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        // The hex of the UTF-8 bytes makes CR and LF readable in the trace.
        SCOPED_TRACE(text.toUtf8().toHex().constData());
        EXPECT_EQ(WithCrLf(text), QString::fromUtf16(c.crLf));
        // The length is checked against the converted text, so it must count a lone CR or LF as
        // two characters.
        EXPECT_EQ(LengthWithCrLf(text), QString::fromUtf16(c.crLf).size());
        EXPECT_EQ(WithoutCr(text), QString::fromUtf16(c.lf));
        EXPECT_EQ(text, QString::fromUtf16(c.text)); // a shared text is never changed in place
    }
}
