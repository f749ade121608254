/*
 * Checks the rules that turn a typed key into the form the cipher uses. ReducedKey drops blanks
 * and controls and upper-cases within Windows-1252. KeyIsAdmissible counts what is left,
 * ExtendedReducedKey repeats it to 64 characters, and KeyChecksum gives a four-digit value and a
 * digest. The other tests cover wipe on shared Qt values, SecretText overwriting storage it gives
 * up, KeyTag comparing keys by their reduced form, and finding and naming characters a key cannot
 * hold.
 */
#include "keys/KeyRules.h"
#include "keys/KeyTag.h"
#include "support/Wipe.h"

#include <gtest/gtest.h>

namespace {

// char16_t literals keep the non-ASCII cases exact UTF-16, independent of the source encoding.
struct ReducedCase {
    const char16_t* typed;
    const char16_t* reduced;
};

TEST(ReducedKey, DropsBlanksAndControlsAndUpperCasesAsWindows1252)
{
    // The last three cases show that only letters with an upper-case partner inside Windows-1252
    // change. For example ÿ becomes Ÿ, while ÷, µ, ß, € and punctuation are kept as typed.
    const ReducedCase cases[] = {
        {u"", u""},
        {u"    ", u""},
        {u"abcd efgh ijkl mnop", u"ABCDEFGHIJKLMNOP"},
        {u"  a\tb\x01"
         u"c\r\n",
         u"ABC"},
        {u"\u00e0\u00e9\u00fe \u00f7", u"\u00c0\u00c9\u00de\u00f7"}, // à é þ up, ÷ stays
        {u"\u0161\u0153\u017e\u00ff", u"\u0160\u0152\u017d\u0178"},  // š œ ž ÿ
        {u"\u00b5\u00df\u20ac!~", u"\u00b5\u00df\u20ac!~"},          // µ ß € unchanged
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReducedKey(QString::fromUtf16(c.typed)), QString::fromUtf16(c.reduced))
            << QString::fromUtf16(c.typed).toStdString();
}

// Only characters left after reduction count toward the minimum of sixteen. Fifteen letters padded
// with forty blanks are refused, and so is the empty key.
TEST(KeyIsAdmissible, CountsOnlyReducedCharacters)
{
    struct Case {
        QString key;
        bool admissible;
    } const cases[] = {
        {"abcd efgh ijkl mnop", true},
        {"abcdefghijklmnop", true},
        {"abcdefghijklmno", false},
        {"abc defg hijk lmno" + QString(40, ' '), false}, // 15 characters and blanks
        {"", false},
        {QString(64, 'x'), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyIsAdmissible(c.key), c.admissible) << c.key.toStdString();
    // With a second argument of 17, the same sixteen characters that pass above are refused.
    EXPECT_FALSE(KeyIsAdmissible(u"abcdefghijklmnop", 17));
}

TEST(ExtendedReducedKey, DoublesTheReducedKeyAndCutsTo64)
{
    const QString sixteen = "ABCDEFGHIJKLMNOP";
    // Sixteen reduced characters are repeated four times to make exactly 64.
    EXPECT_EQ(ExtendedReducedKey(u"abcd efgh ijkl mnop"), sixteen.repeated(4));

    // The lengths sit around 16, 32 and 64. The expected text is doubled until it reaches 64 and
    // then cut. For example n = 20 grows 20, 40, 80 and keeps the first 64, while n = 200 is only
    // cut. The lower-cased input shows that extension reduces first.
    for (int n : {16, 17, 20, 31, 32, 33, 63, 64, 65, 200}) {
        QString reduced;
        for (int i = 0; i < n; ++i)
            reduced += QChar(u'A' + i % 26);
        QString expected = reduced;
        while (expected.size() < 64)
            expected += expected;
        const SecretText extended = ExtendedReducedKey(reduced.toLower());
        EXPECT_EQ(extended.size(), 64) << n;
        EXPECT_EQ(extended, expected.left(64)) << n;
    }
}

TEST(ExtendedReducedKey, KeyWithoutCharactersCannotBeStretched)
{
    // An empty or blank-only key has nothing to repeat, so the result is empty instead of 64
    // characters.
    EXPECT_TRUE(ExtendedReducedKey(u"").isEmpty());
    EXPECT_TRUE(ExtendedReducedKey(u"   \t ").isEmpty());
    // A single character fills all 64 positions.
    EXPECT_EQ(ExtendedReducedKey(u"a"), QString(64, 'A'));
}

TEST(KeyChecksum, WorkedExampleABC)
{
    KeyDigest digest;
    // Fixed values for the already-reduced key ABC pin both the returned checksum and the
    // KeyDigest::Size bytes written through the pointer.
    EXPECT_EQ(KeyChecksum(u"ABC", &digest), 7498);
    const unsigned char expected[KeyDigest::Size] = {0x90, 0x2f, 0xbd, 0xd2, 0xb1, 0xdf,
                                                     0x0c, 0x4f, 0x70, 0xb4, 0xa5, 0xd2,
                                                     0x35, 0x25, 0xe9, 0x32};
    for (size_t i = 0; i < KeyDigest::Size; ++i)
        EXPECT_EQ(digest[i], expected[i]) << i;
}

TEST(KeyChecksum, SpellingsOfOneKeyAgreeAndEveryChecksumIsFourDigits)
{
    const QString spellings[] = {"abcd efgh ijkl mnop", "ABCDEFGHIJKLMNOP",
                                 "  aBcD   eFgH ijklmnop "};
    // Differently spaced and cased spellings reduce to the same text, so their checksums and
    // extended keys agree.
    const int16_t first = KeyChecksum(ReducedKey(spellings[0]));
    for (const QString& s : spellings) {
        EXPECT_EQ(KeyChecksum(ReducedKey(s)), first);
        EXPECT_EQ(ExtendedReducedKey(s), ExtendedReducedKey(spellings[0]));
    }
    // Two thousand varied keys, made from multiples of 7919 followed by KEY, all give checksums
    // from 1001 to 9999.
    for (int i = 0; i < 2000; ++i) {
        const int16_t c = KeyChecksum(QString::number(i * 7919) + "KEY");
        EXPECT_GE(c, 1001);
        EXPECT_LE(c, 9999);
    }
}

// Wiping one holder empties it while a copy that shared its data keeps the value, for both
// QByteArray and QString.
TEST(Wipe, ClearsTheValueButSparesAnotherHolder)
{
    QByteArray shared("derived key material");
    QByteArray copy = shared;
    wipe(copy);
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_EQ(shared, "derived key material");
    QString text = "derived key";
    QString other = text;
    wipe(text);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(other, "derived key");
    wipe(shared);
    wipe(other);
    EXPECT_TRUE(shared.isEmpty() && other.isEmpty());
}

} // namespace

TEST(SecretText, OverwritesWhatItNoLongerHolds)
{
    SecretText s(u"derived key material");
    // The old buffer's address is kept so the test can look at characters that SecretText no
    // longer holds.
    const char16_t* buffer = s.view().utf16();
    s.assign(u"short");
    EXPECT_EQ(s, QStringView(u"short"));
    // After assigning a five-character value, positions 5 to 19 of the old twenty-character buffer
    // must read zero.
    for (int i = 5; i < 20; ++i)
        EXPECT_EQ(buffer[i], 0) << i;
    s.remove(1, 3);
    EXPECT_EQ(s, QStringView(u"st"));
    // Removing three characters shortens the text to two, and the position freed behind it is
    // zeroed too.
    EXPECT_EQ(buffer[2], 0);
    s.reserve(5000); // moves to a larger buffer; the old one is wiped on the way out
    s.insert(1, u"ho");
    EXPECT_EQ(s, QStringView(u"shot"));
    SecretText taken = std::move(s);
    // A moved-from SecretText is left empty, and its contents live on only in the target.
    EXPECT_TRUE(s.isEmpty());
    EXPECT_EQ(taken, QStringView(u"shot"));
}

TEST(KeyTag, TellsKeysApartAsTheCipherKeySeesThem)
{
    // Tags are equal exactly when the keys reduce to the same text. A changed last character or
    // one character more or less makes them differ, and a default tag is empty.
    const KeyTag tag = KeyTag::of(u"abcd efgh ijkl mnop");
    EXPECT_FALSE(tag.isEmpty());
    EXPECT_TRUE(KeyTag().isEmpty());
    const struct {
        const char16_t* key;
        bool same;
    } cases[] = {
        {u"ABCDEFGHIJKLMNOP", true},   {u"  aBcD   eFgH ijklmnop ", true},
        {u"ABCDEFGHIJKLMNOQ", false},  {u"ABCDEFGHIJKLMNO", false},
        {u"ABCDEFGHIJKLMNOPA", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyTag::of(c.key) == tag, c.same) << QString::fromUtf16(c.key).toStdString();
    KeyTag copy = tag;
    EXPECT_TRUE(copy == tag);
    // A cleared tag equals a default-constructed one and no longer equals the tag it was copied
    // from.
    copy.clear();
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_FALSE(copy == tag);
    EXPECT_TRUE(copy == KeyTag());
}

namespace {

TEST(FirstUnusableKeyCharacter, FindsCharactersOutsideWindows1252AndControls)
{
    struct Case {
        const char16_t* text;
        // The position is counted in UTF-16 units, and -1 means every character is usable. Tab and
        // DEL count as controls, and a character outside Windows-1252 is caught even where it
        // looks like a usable letter.
        qsizetype at;
    } const cases[] = {
        {u"", -1},           {u"abcd efgh \u20ac\u00ff\u0160", -1}, // € ÿ Š are Windows-1252
        {u"ab\tc", 2},       {u"ab\x7f", 2},
        {u"a\u041a", 1},     // Cyrillic К, which looks like K
        {u"a\U0001F511", 1}, // a surrogate pair
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstUnusableKeyCharacter(QString::fromUtf16(c.text)), c.at)
            << QString::fromUtf16(c.text).toStdString();
}

TEST(CharacterWithCodePoint, NamesVisibleCharactersAndTheirCodePoint)
{
    struct Case {
        const char16_t* text;
        qsizetype at;
        // A character with a visible form is shown followed by its code point in brackets. For a
        // surrogate pair that code point is the full one. Controls and invisible characters are
        // shown only as their code point.
        const char16_t* named;
    } const cases[] = {
        {u"x\u041a", 1, u"\u041a (U+041A)"},
        {u"\U0001F511", 0, u"\U0001F511 (U+1F511)"},
        {u"a\tb", 1, u"U+0009"},
        {u"a\u200bb", 1, u"U+200B"}, // a zero-width space has no visible form
    };
    for (const Case& c : cases)
        EXPECT_EQ(CharacterWithCodePoint(QString::fromUtf16(c.text), c.at),
                  QString::fromUtf16(c.named));
}

} // namespace
