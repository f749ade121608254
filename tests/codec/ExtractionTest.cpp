// Finding the armoured block in mail text, without the cipher library: the armour
// alphabet is the letters, digits, full stop and exclamation mark in any order.
#include "codec/Extraction.h"
#include "PlainArmourAlphabet.h"

#include <gtest/gtest.h>

namespace {

// Armour-like lines: each line length characters of the alphabet, each ended by CR LF.
QByteArray ArmourLines(int lines, int length = 52)
{
    // The 64 characters are indexed by (k * 7) % 64. Because 7 and 64 share no factor, each run of
    // 64 steps visits every entry once, and k carrying over between lines makes the lines differ.
    static const char alphabet[] =
        "AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz0123456789.!";
    QByteArray out;
    int k = 0;
    for (int l = 0; l < lines; ++l) {
        for (int i = 0; i < length; ++i)
            out += alphabet[(k++ * 7) % 64];
        // The last line also ends with CR LF, so tests compare against Trimmed(...) to get the
        // block without that break.
        out += "\r\n";
    }
    return out;
}

// The text is taken by value, so the in-place trimming done by FindArmouredBlock touches only this
// copy.
QByteArray Find(QByteArray text) { return FindArmouredBlock(text, PlainArmourAlphabet()); }

QByteArray Trimmed(QByteArray s)
{
    TrimControlChars(s);
    return s;
}

} // namespace

TEST(TrimControlChars, RemovesEveryCodeUpTo32AtBothEnds)
{
    struct Case {
        QByteArray in, out;
    } cases[] = {
        {"", ""},
        {" \t\r\n", ""},
        {QByteArray("\x01\x1f x y\x00\x20", 8), "x y"},
        {"\x7f"
         "a\x80",
         "\x7f"
         "a\x80"}, // 127 and high codes are not control characters here
        {"ab", "ab"},
    };
    // The third row needs its explicit length 8 to keep the embedded NUL. Codes up to 32 are
    // removed only at the ends, so the inner blank in "x y" stays.
    for (auto& c : cases) {
        QByteArray s = c.in;
        TrimControlChars(s);
        EXPECT_EQ(s, c.out) << c.in.toHex().constData();
    }
}

TEST(LineBreaks, EveryConventionBecomesCrLf)
{
    struct Case {
        QByteArray in, unix, mac, normal;
    } cases[] = {
        {"a\nb", "a\r\nb", "a\nb", "a\r\nb"},
        {"a\rb", "a\rb", "a\r\nb", "a\r\nb"},
        {"a\r\nb", "a\r\nb", "a\r\nb", "a\r\nb"},
        {"\n\r", "\r\n\r", "\n\r\n", "\r\n\r\n"},
        {"a\n\nb", "a\r\n\r\nb", "a\n\nb", "a\r\n\r\nb"},
        // a pair of codes 14, 15 already in the text becomes a line break as well
        {"a\x0e\x0f"
         "b",
         "a\r\nb", "a\r\nb", "a\r\nb"},
        {"\x0f\x0e", "\x0f\x0e", "\x0f\x0e", "\x0f\x0e"},
    };
    // UnixToCrLf turns only a bare LF into CR LF, MacToCrLf turns only a bare CR into CR LF, and
    // NormaliseLineBreaks turns both. "\n\r" therefore gives two breaks, not one. The code 14, 15
    // pair becomes CR LF in all three, but only in that order.
    for (auto& c : cases) {
        EXPECT_EQ(UnixToCrLf(c.in), c.unix) << c.in.toHex().constData();
        EXPECT_EQ(MacToCrLf(c.in), c.mac) << c.in.toHex().constData();
        EXPECT_EQ(NormaliseLineBreaks(c.in), c.normal) << c.in.toHex().constData();
    }
}

TEST(FindArmouredBlock, FindsTheBlockInMailText)
{
    const QByteArray armour = ArmourLines(8);
    // The expected block is the armour without its final CR LF, since the result is trimmed.
    const QByteArray block = Trimmed(armour);
    QByteArray lf = armour;
    lf.replace("\r\n", "\n");
    QByteArray cr = armour;
    cr.replace("\r\n", "\r");
    struct Case {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"armour alone", armour},
        {"greeting and signature after empty lines",
         "Dear Anna,\r\n\r\nhere it is:\r\n\r\n" + armour + "\r\n\r\nRegards\r\nBen\r\n"},
        {"greeting with a blank directly above", "Hello Anna\r\n" + armour},
        {"greeting with a comma directly above", "Anna,\r\n" + armour},
        {"LF line breaks", "Hi there\n\n" + lf + "\nBye now\n"},
        {"CR line breaks", "Hi there\r\r" + cr + "\rBye now\r"},
        {"leading blanks and tabs", " \t  \r\n\t" + armour},
        {"quoted line directly below", armour + "> quoted text\r\n"},
        {"signature marker directly below", armour + "-- \r\nBen"},
        {"short armour-like run before", "Ok\r\n\r\n" + ArmourLines(2) + "\r\n" + armour},
        {"code-14/15 pairs as line breaks", "Hi there\x0e\x0f\x0e\x0f" + lf},
    };
    // Every surrounding line is kept out of the block. Each one is either separated by an empty
    // line or contains a character outside the alphabet, such as a blank, a comma, '>' or '-'. Two
    // armour lines alone (108 characters plus breaks) fall short of the run length.
    for (auto& c : cases)
        EXPECT_EQ(Find(c.text), block) << c.name;
}

TEST(FindArmouredBlock, OneWordGreetingDirectlyAboveIsTakenIntoTheBlock)
{
    const QByteArray armour = ArmourLines(8);
    // A greeting made only of alphabet letters on the line directly above becomes part of the run,
    // so it comes back at the block's start.
    EXPECT_EQ(Find("Hello\r\n" + armour), "Hello\r\n" + Trimmed(armour));
}

TEST(FindArmouredBlock, TrimsTheTextInPlace)
{
    // The caller's text is changed too: control characters at both ends are removed, while the
    // breaks between the greeting and the armour stay.
    QByteArray text = "\r\n  Hi\r\n\r\n" + ArmourLines(8) + "\r\n \t";
    FindArmouredBlock(text, PlainArmourAlphabet());
    EXPECT_EQ(text, "Hi\r\n\r\n" + Trimmed(ArmourLines(8)));
}

TEST(FindArmouredBlock, NeedsThreeHundredCharactersInOneRun)
{
    // 298 characters, CR LF and one more make 301, showing that the breaks are counted toward the
    // 300.
    const QByteArray run300 = QByteArray(298, 'A') + "\r\nB"; // 301 with the break
    struct Case {
        const char* name;
        QByteArray text;
        QByteArray block;
    } cases[] = {
        {"exactly 300 characters", QByteArray(300, 'x'), QByteArray(300, 'x')},
        {"299 characters", QByteArray(299, 'x'), ""},
        {"line breaks count", run300, run300},
        // the line breaks up to the empty line count, then the block is trimmed
        {"299 then an empty line", QByteArray(299, 'x') + "\r\n\r\n" + QByteArray(299, 'y'),
         QByteArray(299, 'x')},
        {"296 then an empty line", QByteArray(296, 'x') + "\r\n\r\n" + QByteArray(297, 'y'), ""},
        {"long prose without a run", QByteArray("Some words, and more words. ").repeated(40), ""},
        {"no text at all", "", ""},
        {"only control characters", "\r\n\t \x01", ""},
        {"a run ended by a non-armour character", QByteArray(299, 'x') + "-" + QByteArray(10, 'x'),
         ""},
        {"first character of a line is lost when not armour", "-" + QByteArray(300, 'x'),
         QByteArray(300, 'x')},
    };
    // For example, 299 'x' plus CR LF reach 301 before the empty line, so a block is found and
    // then trimmed to 299. With 296 only 298 are reached, and the following 297 'y' are also too
    // few.
    for (auto& c : cases)
        EXPECT_EQ(Find(c.text), c.block) << c.name;
}

TEST(FindArmouredBlock, HugeOrBinaryTextEndsWithAnAnswer)
{
    // Megabytes of armour characters are one long block; the caller checks its size.
    const QByteArray armourJunk(8 * 1024 * 1024, 'Q');
    // A single unbroken run of 8 MiB comes back whole, with no upper limit applied here.
    EXPECT_EQ(Find(armourJunk).size(), armourJunk.size());

    // Many short lines and binary junk are skipped line by line and character by character.
    const QByteArray shortLines = QByteArray("abc def\r\n").repeated(500000);
    // Each line holds a blank and is far below the run length, so 500000 of them give no block.
    // The test shows the scan finishes.
    EXPECT_TRUE(Find(shortLines).isEmpty());
    QByteArray binary(4 * 1024 * 1024, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>((i * 2654435761u) >> 13);
    const QByteArray found = Find(binary);
    for (char c : found)
        ASSERT_TRUE(PlainArmourAlphabet()[static_cast<unsigned char>(c)] || c == '\r' || c == '\n');
}

TEST(FindArmouredBlock, ABlockAtTheVeryEndOfMegabytesIsFoundWhateverTheLineBreaks)
{
    const QByteArray block = Trimmed(ArmourLines(8));
    for (const QByteArray lineBreak : {"\r\n", "\n", "\r", "\x0e\x0f"}) {
        SCOPED_TRACE(lineBreak.toHex().constData());
        const QByteArray armour = QByteArray(ArmourLines(8)).replace("\r\n", lineBreak);
        // The armour sits after a million line breaks and many quoted lines, once with and once
        // without its final break. The expected block is always in CR LF form, whatever break kind
        // the input used.
        const QByteArray before = ("> Some quoted words." + lineBreak).repeated(100000)
                                  + lineBreak.repeated(1000000);
        for (const QByteArray& text : {before + armour, before + armour.chopped(lineBreak.size())})
            EXPECT_EQ(ScanForArmouredBlock(text, PlainArmourAlphabet()), block);
    }
}

TEST(ClipboardTextToBytes, KeepsAsciiAndNeverMakesArmourFromOtherCharacters)
{
    // U+0141 and U+0441 have the low bytes of 'A' and 'A'; they must not turn into armour.
    const QString text = QString::fromUtf16(u"Ab1.\r\n\u0141\u0441\u20ac\u00e9") + QChar(0xD83D)
                         + QChar(0xDE00);
    // Every character outside ASCII becomes one '?', including é. The surrogate pair gives two,
    // one per UTF-16 unit, which makes six in all.
    EXPECT_EQ(ClipboardTextToBytes(text), QByteArray("Ab1.\r\n??????"));
}
