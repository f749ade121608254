// The self-test's generators: sizes, pools and the exact use of each draw.
#include "codec/TestGenerators.h"
#include "ScriptedUniform.h"

#include <QSet>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

// The nearest a scripted draw gets to 1 here, so a test can reach the top of a range; with 49
// lengths it still scales to 48.999… and rounds up to 49.
constexpr double JustBelowOne = 0.9999999999;

// Only exact halves go to the even neighbour, for negative values and past 65535 too: 2.5 gives 2
// and 3.5 gives 4, but 2.5001 gives 3.
TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour)
{
    const struct {
        double x;
        std::int64_t rounded;
    } cases[] = {
        {0.0, 0},    {0.5, 0}, {1.5, 2},  {2.5, 2},   {3.5, 4},         {2.4999, 2},
        {2.5001, 3}, {7.0, 7}, {-0.5, 0}, {-1.5, -2}, {70000.5, 70000}, {70001.5, 70002},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfEven(c.x), c.rounded) << c.x;
}

// 285 = 48 blanks + 104 letters + 29 vowels + 104 letters again, so each of the 52 plain letters
// appears twice in each letter run.
TEST(TestCharacterPool, HoldsLettersAccentedVowelsAndBlanksInFixedProportions)
{
    const QString pool = TestCharacterPool();
    ASSERT_EQ(pool.size(), 285);
    std::map<QChar, int> count;
    for (QChar c : pool)
        ++count[c];
    EXPECT_EQ(count[u' '], 48);
    for (char c = 'A'; c <= 'Z'; ++c)
        EXPECT_EQ(count[QLatin1Char(c)], 4) << c;
    for (char c = 'a'; c <= 'z'; ++c) // the plain vowels once more among the accented ones
        EXPECT_EQ(count[QLatin1Char(c)], QByteArray("aeiou").contains(c) ? 5 : 4) << c;
    for (QChar c : QStringLiteral("àáâãäåæèéêëìíîïòóôõöøùúû"))
        EXPECT_EQ(count[c], 1) << int(c.unicode());
    // 77 distinct characters: the blank, 26 capitals, 26 small letters and 24 accented vowels.
    EXPECT_EQ(count.size(), 1u + 26 + 26 + 24);
    // The blanks sit between the accented vowels and the second run of letters.
    EXPECT_EQ(pool.mid(104, 29), QStringLiteral("aeiouàáâãäåæèéêëìíîïòóôõöøùúû"));
    EXPECT_EQ(pool.mid(133, 48), QString(48, u' '));
    // The two letter runs are identical, which is why each letter counts 4 in all.
    EXPECT_EQ(pool.left(104), pool.right(104));
}

// Length is RoundHalfEven(u × (max − min + 1)) + min; for 16..64 that is 0.5 × 49 = 24.5, giving
// 24 + 16 = 40.
TEST(RandomText, LengthIsTheRoundedDrawOverTheRangePlusTheMinimum)
{
    const struct {
        int minLen, maxLen;
        bool fast;
        double u;
        qsizetype len;
    } cases[] = {
        {16, 64, false, 0.0, 16},
        {16, 64, false, 0.5, 40},          // 24.5 rounds to 24
        {16, 64, false, JustBelowOne, 65}, // one more than the maximum can come out
        {1, 70000, true, 0.0, 1},
        {1, 70000, true, 0.5, 35001}, // 35000.5 rounds to 35000
        {1, 70000, true, JustBelowOne, 70001},
        {1, 4096, true, JustBelowOne, 4097},
    };
    for (const auto& c : cases) {
        ScriptedUniform u({c.u}); // then every character draw picks "A"
        EXPECT_EQ(RandomText(c.minLen, c.maxLen, c.fast, u).size(), c.len)
            << c.minLen << ".." << c.maxLen << " u=" << c.u;
    }
}

// Both modes must return before drawing anything; taken counts every draw the generator used.
TEST(RandomText, EmptyForAMaximumOfZeroWithoutDrawing)
{
    ScriptedUniform u;
    EXPECT_TRUE(RandomText(0, 0, false, u).isEmpty());
    EXPECT_TRUE(RandomText(0, 0, true, u).isEmpty());
    EXPECT_EQ(u.taken, 0);
}

TEST(RandomText, EachDrawPicksItsPoolPosition)
{
    // Drawing every position once in order gives the pool back: it starts with "A" and
    // ends with "z", so neither trimming nor the capital changes it.
    const QString pool = TestCharacterPool();
    // With min equal to max the length draw scales by 1, so 0.0 gives 0 + 285; after it, one draw
    // per character.
    ScriptedUniform u({0.0});
    for (int k = 0; k < pool.size(); ++k)
        u.push(DrawFor(k, pool.size()));
    EXPECT_EQ(RandomText(285, 285, false, u), pool);
    // One length draw plus exactly one draw per character, and none for trimming or capitalising.
    EXPECT_EQ(u.taken, 1 + 285);
}

TEST(RandomText, DropsOuterBlanksAndCapitalisesTheFirstCharacter)
{
    const int n = 285;
    // Positions in the 285-character pool: 140 lies in the blanks (133..180), 27 is "b", 51 is
    // "z", 104 is "a" and 109 is "à".
    const double blank = DrawFor(140, n), b = DrawFor(27, n), a = DrawFor(104, n),
                 agrave = DrawFor(109, n), z = DrawFor(51, n);
    const struct {
        std::initializer_list<double> chars;
        QString text;
    } cases[] = {
        {{blank, blank, b, blank, z, blank}, QStringLiteral("B z")},
        {{a, blank, blank, blank, blank, blank}, QStringLiteral("A")},
        {{agrave, z, z, z, z, z}, QStringLiteral("Àzzzzz")},
        {{blank, blank, blank, blank, blank, blank}, QString()},
    };
    // Only leading and trailing blanks go, the inner one in "B z" stays; six blanks leave nothing,
    // and "à" becomes "À".
    for (const auto& c : cases) {
        ScriptedUniform u({0.0}); // length 6
        for (double d : c.chars)
            u.push(d);
        EXPECT_EQ(RandomText(6, 6, false, u), c.text);
    }
}

TEST(RandomText, RealDrawsStayInThePoolAndInTheirLengths)
{
    const QString pool = TestCharacterPool();
    const QSet<QChar> allowed(pool.begin(), pool.end());
    // A fixed seed makes the 200 rounds the same on every run, alternating the slow 16..64 mode
    // with the fast 1..70000 mode.
    UniformRandom u(12345);
    for (int round = 0; round < 200; ++round) {
        const bool fast = round % 2 == 1;
        const int maxLen = fast ? 70000 : 64;
        const QString text = RandomText(fast ? 1 : 16, maxLen, fast, u);
        ASSERT_LE(text.size(), maxLen + 1);
        if (!fast) {
            ASSERT_GE(text.size(), 1);
        }
        // The check starts at 1 because the first character is capitalised, and an upper-case
        // accented vowel is not itself in the pool.
        for (qsizetype k = 1; k < text.size(); ++k)
            ASSERT_TRUE(allowed.contains(text[k])) << int(text[k].unicode());
        if (!text.isEmpty()) {
            // The first character is a pool character in its upper-case form.
            EXPECT_TRUE(allowed.contains(text.front().toLower())) << int(text.front().unicode());
            EXPECT_FALSE(text.front().isLower()) << int(text.front().unicode());
            EXPECT_NE(text.front(), u' ');
            EXPECT_NE(text.back(), u' ');
        }
    }
}

// Lengths add min before rounding half-even: 0.4375 × 8 + 1 = 4.5 gives 4, and 0.5625 × 8 + 1 =
// 5.5 gives 6.
TEST(RandomBytes, LengthAndCodesFollowTheirDraws)
{
    const struct {
        int minLen, maxLen, lo, hi;
        bool fast;
        double lenDraw, codeDraw;
        qsizetype len;
        char code;
    } cases[] = {
        {1, 100, 0, 255, false, 0.0, 0.0, 1, 0},
        {1, 100, 0, 255, false, JustBelowOne, JustBelowOne, 101, char(255)},
        {1, 8, 0, 255, false, 0.4375, 0.5, 4, char(128)}, // 3.5 + 1 rounds to 4
        {1, 8, 65, 90, false, 0.5625, 0.0, 6, 'A'},       // 4.5 + 1 rounds to 6
        {1, 100, 65, 90, false, 0.3, JustBelowOne, 31, 'Z'},
        {1, 31800, 0, 255, true, JustBelowOne, 0.25, 31801, 64},
        {1, 31800, 0, 255, true, 0.0, 0.25, 1, 64},
    };
    for (const auto& c : cases) {
        // Every byte must equal the expected code, so each draw after the scripted length draw
        // yields codeDraw.
        ScriptedUniform u({c.lenDraw}, c.codeDraw);
        const QByteArray bytes = RandomBytes(c.minLen, c.maxLen, c.lo, c.hi, c.fast, u);
        EXPECT_EQ(bytes.size(), c.len) << c.lenDraw;
        EXPECT_EQ(bytes, QByteArray(c.len, c.code)) << c.lenDraw;
    }
}

TEST(RandomBytes, FastGrowsFromItsPoolByCopiesOfPieces)
{
    // 4096 drawn bytes, then pieces copied from position start (1-based) of count bytes.
    ScriptedUniform u({0.0}); // length rounded(0 + 4200) = 4200
    for (int i = 0; i < FastPoolSize; ++i)
        u.push(DrawFor(i % 256, 256));
    for (int piece = 0; piece < 6; ++piece) {
        // Each piece takes two draws, a start and a count; this start draw gives 1-based start 2,
        // which is index 1, hence mid(1, 20).
        u.push(1.0 / 3900); // start = rounded(2) = 2
        u.push(0.0);        // count = rounded(20) = 20
    }
    const QByteArray bytes = RandomBytes(4200, 4200, 0, 255, true, u);
    ASSERT_EQ(bytes.size(), 4200);
    // 4200 − 4096 = 104 bytes need six pieces of 20, the sixth cut to its first 4, so twelve piece
    // draws follow the pool.
    EXPECT_EQ(u.taken, 1 + FastPoolSize + 12);
    for (int i = 0; i < FastPoolSize; ++i)
        ASSERT_EQ(static_cast<unsigned char>(bytes[i]), i % 256) << i;
    // The last piece starts at 4196 and has room for 4 bytes only, hence left(4200 − pos).
    for (int pos = FastPoolSize; pos < 4200; pos += 20)
        EXPECT_EQ(bytes.mid(pos, 20), bytes.mid(1, 20).left(4200 - pos)) << pos;
}

// With the fixed seed, each output of at least FastPoolSize bytes must contain all 256 codes.
TEST(RandomBytes, RealFastDrawsCoverEveryCodeAndTheirLength)
{
    UniformRandom u(777);
    for (int round = 0; round < 20; ++round) {
        const QByteArray bytes = RandomBytes(1, 102300, 0, 255, true, u);
        ASSERT_GE(bytes.size(), 1);
        ASSERT_LE(bytes.size(), 102301);
        if (bytes.size() >= FastPoolSize) {
            QSet<char> codes(bytes.begin(), bytes.end());
            EXPECT_EQ(codes.size(), 256);
        }
    }
}

// The first draw picks a stem of 3, 5 or 7 letters (0.0, 0.5 and just below 1), then one draw per
// letter, consonants at even positions; an empty extension list takes no further draw.
TEST(RandomFileName, ConsonantVowelPairsThenAConsonant)
{
    const double last = JustBelowOne;
    const struct {
        std::initializer_list<double> draws;
        QString name;
    } cases[] = {
        {{0.0, 0.0, 0.0, 0.0}, QStringLiteral("bab")},
        {{0.5, last, last, DrawFor(3, 21), DrawFor(2, 5), DrawFor(7, 21)}, QStringLiteral("zufik")},
        {{last, 0.0, DrawFor(1, 5), DrawFor(10, 21), DrawFor(3, 5), DrawFor(20, 21), last,
          DrawFor(15, 21)},
         QStringLiteral("benozut")},
    };
    for (const auto& c : cases) {
        ScriptedUniform u(c.draws);
        EXPECT_EQ(RandomFileName(QString(), u), c.name);
    }
}

// 500 names must show all three stem lengths and all 11 extensions, each found at a position
// divisible by 3 in the list.
TEST(RandomFileName, RealNamesHaveThreeFiveOrSevenLettersAndAListedExtension)
{
    const QString consonants = QString::fromLatin1(TestConsonants);
    const QString vowels = QString::fromLatin1(TestVowels);
    const QString extensions = QString::fromLatin1(TestExtensions);
    UniformRandom u(2024);
    QSet<qsizetype> lengths;
    QSet<QString> seenExtensions;
    for (int i = 0; i < 500; ++i) {
        const QString name = RandomFileName(extensions, u);
        const qsizetype dot = name.indexOf(u'.');
        ASSERT_GT(dot, 0) << name.toStdString();
        const QString stem = name.left(dot);
        const QString ext = name.mid(dot + 1);
        lengths.insert(stem.size());
        for (qsizetype k = 0; k < stem.size(); ++k)
            ASSERT_TRUE((k % 2 == 0 ? consonants : vowels).contains(stem[k])) << name.toStdString();
        ASSERT_EQ(ext.size(), 3);
        ASSERT_EQ(extensions.indexOf(ext) % 3, 0) << name.toStdString();
        seenExtensions.insert(ext);
    }
    EXPECT_EQ(lengths, (QSet<qsizetype>{3, 5, 7}));
    EXPECT_EQ(seenExtensions.size(), 11);
}

// The 33-character list holds 11 three-letter entries, and DrawFor(k, 11) picks entry k.
TEST(RandomExtension, EachDrawPicksOneThreeLetterEntry)
{
    const QString list = QString::fromLatin1(TestExtensions);
    ASSERT_EQ(list.size(), 33);
    for (int k = 0; k < 11; ++k) {
        ScriptedUniform u({DrawFor(k, 11)});
        EXPECT_EQ(RandomExtension(list, u), list.mid(3 * k, 3));
    }
    // "abcde" holds a single whole entry, so even a draw just below 1 gives "abc"; "ab" holds none
    // and gives an empty string.
    ScriptedUniform u({JustBelowOne, 0.0, 0.0});
    EXPECT_EQ(RandomExtension(QStringLiteral("abcde"), u), QStringLiteral("abc")); // n = 1
    EXPECT_EQ(RandomExtension(QStringLiteral("ab"), u), QString());
}

// The seed is the draw scaled by 32000 and cut down, plus 1: 0.5 gives 16001 and 1/32000 gives 2.
TEST(TestSentenceSeed, SpansOneTo32000)
{
    const struct {
        float u;
        std::int32_t seed;
    } cases[] = {
        {0.0f, 1},
        {0.5f, 16001},
        {std::nextafter(1.0f, 0.0f), 32000},
        {1.0f / 32000, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TestSentenceSeed(c.u), c.seed) << c.u;
}

TEST(SingleDraw, StaysBelowOneAfterRounding)
{
    // 0.99999999999 as a float would round to 1.0f, so SingleDraw has to keep it below 1; the
    // second draw passes through unchanged.
    ScriptedUniform u({0.99999999999, 0.25});
    EXPECT_LT(SingleDraw(u), 1.0f);
    EXPECT_EQ(SingleDraw(u), 0.25f);
}

} // namespace

namespace {

TEST(TestSentence, ThreeLinesFromTheSeedOfItsDraw)
{
    // A draw of 0 gives seed 1, whose sentences are known.
    ScriptedUniform first({0.0});
    // A sentence takes exactly one draw, its seed through TestSentenceSeed, so seed 1 always gives
    // the same three lines.
    const QString text = TestSentence(first);
    EXPECT_EQ(text,
              QStringLiteral(
                  "By the way, conniving drinkers usually imitate reckless landlords\r\n"
                  "because zealous lawyers and politicians usually frolic with female company\r\n"
                  "and tipsy actors usually chase ambitious con artists!!\r\n"));
    EXPECT_EQ(first.taken, 1);

    // Every seed the draws can give yields three CR LF lines of 112 to 410 characters.
    UniformRandom u(99);
    // 300 seeded sentences check the bounds: 112 to 410 characters, three CR LF pairs, and a final
    // CR LF.
    for (int i = 0; i < 300; ++i) {
        const QString s = TestSentence(u);
        ASSERT_GE(s.size(), 112);
        ASSERT_LE(s.size(), 410);
        ASSERT_EQ(s.count(QStringLiteral("\r\n")), 3) << s.toStdString();
        ASSERT_TRUE(s.endsWith(QStringLiteral("\r\n")));
    }
}

} // namespace
