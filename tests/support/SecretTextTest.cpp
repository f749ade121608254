// A secret text given a view of itself: the characters it names are kept, whether the
// value shrinks to them or must grow to take them again.
#include "support/SecretText.h"

#include <gtest/gtest.h>

TEST(SecretText, TakesAViewOfItself)
{
    const struct {
        const char* what;
        void (*edit)(SecretText&);
        QStringView expected;
    } cases[] = {
        {"assign the whole value", [](SecretText& s) { s.assign(s.view()); }, u"Quokka marble"},
        {"assign its tail", [](SecretText& s) { s.assign(s.view().mid(7)); }, u"marble"},
        {"assign its middle", [](SecretText& s) { s.assign(s.view().mid(2, 4)); }, u"okka"},
        {"insert itself in front", [](SecretText& s) { s.insert(0, s.view()); },
         u"Quokka marbleQuokka marble"},
        {"insert a part inside", [](SecretText& s) { s.insert(6, s.view().left(6)); },
         u"QuokkaQuokka marble"},
        // Far beyond the room of the first buffer: the value moves while it is read.
        {"insert after growing",
         [](SecretText& s) {
             for (int i = 0; i < 10; ++i)
                 s.insert(0, s.view());
         },
         {}},
    };
    for (const auto& c : cases) {
        SecretText s(u"Quokka marble");
        c.edit(s);
        if (c.expected.isNull()) {
            ASSERT_EQ(s.size(), 13 * 1024) << c.what;
            for (qsizetype at = 0; at < s.size(); at += 13)
                ASSERT_EQ(s.view().mid(at, 13), QStringView(u"Quokka marble")) << c.what << at;
        } else {
            EXPECT_EQ(s, c.expected) << c.what;
        }
    }
}

TEST(SecretText, OverwritesWhatAViewOfItselfLeavesBehind)
{
    SecretText s(u"Quokka marble");
    const char16_t* buffer = s.view().utf16();
    s.assign(s.view().mid(7));
    EXPECT_EQ(s, QStringView(u"marble"));
    for (int i = 6; i < 13; ++i)
        EXPECT_EQ(buffer[i], 0) << i;
}
