#include "support/StrProc.h"

#include <gtest/gtest.h>

namespace {

TEST(StrProc, RemovesTheCharacterFromTheStartPositionOn)
{
    const struct { const char* text; char ch; int start; const char* result; } cases[] = {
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

TEST(StrProc, KeepsOnlyALeadingSpace)
{
    const struct { const char* text; const char* result; } cases[] = {
        {" a b  c ", " abc"},
        {"a b c", "abc"},
        {"    ", " "},
        {" ", " "},
        {"", ""},
        {"abc", "abc"},
        {"x\t y", "x\ty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RemoveSpacesAfterFirst(QString::fromLatin1(c.text)), QString::fromLatin1(c.result));
    }
}

} // namespace
