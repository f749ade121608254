/*
 * Tests the Windows-1252 helpers. fromCp1252 and toCp1252 convert between bytes and text,
 * firstNonCp1252 finds the first character with no byte, and upperCp1252 upper-cases only within
 * the character set. The mapping must be one-to-one over all 256 bytes, and the five bytes
 * Windows-1252 leaves undefined map to the C1 control of the same value, as the table cases show.
 */
#include "support/Cp1252.h"

#include <gtest/gtest.h>

#include <set>

namespace {

QByteArray allBytes()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    return bytes;
}

TEST(Cp1252, EveryByteRoundTripsThroughItsOwnCharacter)
{
    const QString text = fromCp1252(allBytes());
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(toCp1252(text), allBytes());
    EXPECT_EQ(firstNonCp1252(text), -1);
    // 256 distinct characters means no two bytes decode alike, so the round trip above cannot
    // succeed by accident.
    std::set<char16_t> distinct;
    for (QChar c : text)
        distinct.insert(c.unicode());
    EXPECT_EQ(distinct.size(), 256u);
}

TEST(Cp1252, BytesMapToTheirCharacters)
{
    const struct {
        unsigned char byte;
        char16_t ch;
    } cases[] = {
        {0x00, 0x0000}, {0x41, u'A'},   {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081},
        {0x8A, 0x0160}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x92, 0x2019},
        {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xAB, 0x00AB}, {0xBB, 0x00BB},
        {0xDF, 0x00DF}, {0xE4, 0x00E4}, {0xFF, 0x00FF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.byte));
        EXPECT_EQ(fromCp1252(QByteArray(1, char(c.byte))), QString(QChar(c.ch)));
        EXPECT_EQ(toCp1252(QString(QChar(c.ch))), QByteArray(1, char(c.byte)));
    }
}

TEST(Cp1252, FindsTheFirstCharacterWithoutAByte)
{
    const struct {
        QString text;
        int index;
    } cases[] = {
        {QString(), -1},
        {QStringLiteral("plain ASCII"), -1},
        {QString::fromUtf8("Grüße €5 «key» Š"), -1},
        {QString::fromUtf8("aΩb"), 1},
        {QString::fromUtf16(u"ab\u0080"), 2}, // C1 control whose byte means €
        {QString::fromUtf16(u"\u20AD"), 0},
        {QString::fromUtf8("ok😀x"), 2}, // outside the basic plane
        {QString::fromUtf8("€\u0081\u0100"), 2},
    };
    // The index counts UTF-16 units: the emoji case gives 2, where its surrogate pair starts.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(firstNonCp1252(c.text), c.index);
    }
}

TEST(Cp1252, CharactersWithoutAByteBecomeOneQuestionMarkEach)
{
    // The emoji is two UTF-16 units but becomes a single question mark.
    EXPECT_EQ(toCp1252(QString::fromUtf8("aΩb😀c")), QByteArray("a?b?c"));
}

TEST(Cp1252, UpperCasingFollowsTheTable)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"abc xyz 019", "ABC XYZ 019"},
        {"àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþ", "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞ"},
        {"÷ µ ß", "÷ µ ß"},
        {"š œ ž ÿ", "Š Œ Ž Ÿ"},
        {"ƒ € «»", "ƒ € «»"},
        {"ALREADY ÄÖÜ", "ALREADY ÄÖÜ"},
        {"ωé", "ωÉ"}, // outside the character set: left alone
    };
    // Characters whose Unicode upper case has no Windows-1252 byte, such as µ, ß and ƒ, stay as
    // they are. ÿ becomes Ÿ because Ÿ has a byte.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(upperCp1252(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
}

// Each of the 256 characters: its simple Unicode upper case when that has a byte, else itself.
TEST(Cp1252, UpperCasingAgreesWithUnicodeWhereTheResultHasAByte)
{
    const QString all = fromCp1252(allBytes());
    const QString upper = upperCp1252(all);
    ASSERT_EQ(upper.size(), all.size());
    for (int i = 0; i < all.size(); ++i) {
        const QChar unicodeUpper = all[i].toUpper();
        // cp1252Byte gives a negative value for a character without a byte.
        const QChar expected = cp1252Byte(unicodeUpper.unicode()) >= 0 ? unicodeUpper : all[i];
        EXPECT_EQ(upper[i], expected) << "byte " << i;
    }
}

} // namespace
