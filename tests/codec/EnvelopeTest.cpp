// The envelope's layout, its split with the result codes, and received file names.
#include "codec/Envelope.h"

#include <gtest/gtest.h>

namespace {

// Builds an envelope through the public calls in their required order: EnvelopeStart with the
// text, EnvelopeAppendFile once per file in the given order, then EnvelopeFinish to write the
// closing tab.
QByteArray Build(const QByteArray& text,
                 const std::vector<std::pair<QByteArray, QByteArray>>& files)
{
    QByteArray env = EnvelopeStart(text);
    for (auto& [name, content] : files)
        EnvelopeAppendFile(env, name, content);
    EnvelopeFinish(env);
    return env;
}

} // namespace

TEST(Envelope, LayoutIsLengthTabTextThenNameTabLengthTabContentAndAFinalTab)
{
    // For "Hi" the length 2 comes first, then a tab, the text and the final tab. Row 24 shows that
    // no tab separates the text from the first name ("Hia.txt"), because the length alone marks
    // where the text ends.
    EXPECT_EQ(Build("Hi", {}), QByteArray("2\tHi\t"));
    EXPECT_EQ(Build("Hi", {{"a.txt", "xyz"}}), QByteArray("2\tHia.txt\t3\txyz\t"));
    EXPECT_EQ(Build("", {}), QByteArray("0\t\t"));
    // The explicit size 20 keeps the NUL inside the expected bytes: "5\t" (2) + "a\tb\r\n" (5) +
    // "f\t3\t" (4) + "\t\0\t" (3) + "g\t1\t1\t" (6). Tabs in text and content are not escaped.
    EXPECT_EQ(Build("a\tb\r\n", {{"f", QByteArray("\t\0\t", 3)}, {"g", "1"}}),
              QByteArray("5\ta\tb\r\nf\t3\t\t\0\tg\t1\t1\t", 20));
}

TEST(Envelope, FileNameWithoutFolder)
{
    // Only the part after the last slash remains, and spaces inside that part are kept.
    EXPECT_EQ(FileNameWithoutFolder("/home/anna/docs/report.pdf"), "report.pdf");
    EXPECT_EQ(FileNameWithoutFolder("report.pdf"), "report.pdf");
    EXPECT_EQ(FileNameWithoutFolder("/tmp/a b/c d.txt"), "c d.txt");
}

TEST(SplitEnvelope, RoundTripsTextAndUpToThreeFiles)
{
    // Every byte value from 0 to 255 appears once, so NUL, tab, CR and LF inside a file's content
    // must survive the round trip.
    QByteArray binary(256, '\0');
    for (int i = 0; i < 256; ++i)
        binary[i] = static_cast<char>(i);
    const std::vector<std::pair<QByteArray, QByteArray>> files = {
        {"one.bin", binary}, {"two words.txt", "line\r\nwith\ttab"}, {"3", "\t"}};
    // Count runs from 0 to 3, so every prefix of the file list is tried, including none.
    for (size_t count = 0; count <= files.size(); ++count) {
        const std::vector<std::pair<QByteArray, QByteArray>> used(files.begin(),
                                                                  files.begin() + count);
        const EnvelopeParts parts = SplitEnvelope(Build("Tab\there\r\nand a break", used));
        EXPECT_EQ(parts.code, 0);
        EXPECT_EQ(parts.text, QByteArray("Tab\there\r\nand a break"));
        // ASSERT stops this pass before the loop below could index past the files that were read.
        ASSERT_EQ(parts.fileCount, static_cast<int>(count));
        for (size_t i = 0; i < count; ++i) {
            EXPECT_EQ(parts.files[i].name, used[i].first);
            EXPECT_TRUE(parts.files[i].hasContent);
            EXPECT_EQ(parts.files[i].content, used[i].second);
        }
    }
}

TEST(SplitEnvelope, ResultCodesAndWhatWasReadBeforeTheFailure)
{
    // Each row gives the bytes, the expected code, whether the text was read, the text, how many
    // files were started and whether the last one got content. For example, "2\tHia\t3" reads the
    // text and the name "a", then fails with code 2 because its length has no closing tab. Lengths
    // with a sign, a letter or a blank, an empty length, or one above 2147483647 are refused.
    // Content cut short still counts as content (code 11). After three files, reading stops and
    // trailing bytes are ignored.
    struct Case {
        QByteArray env;
        int code;
        bool hasText;
        QByteArray text;
        int fileCount;
        bool lastHasContent;
    } cases[] = {
        {"2\tHi\t", 0, true, "Hi", 0, false},
        {"5\tHi", 1, true, "Hi", 0, false}, // cut short: no tab after the first name
        {"Hi", -1, false, "", 0, false},    // no tab at all
        {"", -1, false, "", 0, false},
        {"2\tHia\t3", 2, true, "Hi", 1, false},                     // no tab after the first length
        {"2\tHia\t3\txyzb", 11, true, "Hi", 1, true},               // no tab after the second name
        {"2\tHia\t10\txyz", 11, true, "Hi", 1, true},               // content cut at the end
        {"2\tHia\t1\txb\t1\tyc\t1\tzjunk", 0, true, "Hi", 3, true}, // after three files: done
        // length fields that 2.1 never writes are refused, never read
        {"-5\tHi\t", -1, false, "", 0, false},
        {"+2\tHi\t", -1, false, "", 0, false},
        {"x\tHi\t", -1, false, "", 0, false},
        {"2x\tHi\t", -1, false, "", 0, false},
        {"\tHi\t", -1, false, "", 0, false},
        {"99999999999\tHi\t", -1, false, "", 0, false},
        {"2\tHia\t-3\txyz\t", 2, true, "Hi", 1, false},
        {"2\tHia\t3\txyzb\t 1\tq\t", 12, true, "Hi", 2, false},
        {"2\tHia\t2147483648\txyz\t", 2, true, "Hi", 1, false},
        {"2\tHia\t2147483647\txyz", 11, true, "Hi", 1, true},
    };
    for (auto& c : cases) {
        const EnvelopeParts parts = SplitEnvelope(c.env);
        // constData stops at the first NUL, which is enough here because no row contains one.
        SCOPED_TRACE(c.env.constData());
        EXPECT_EQ(parts.code, c.code);
        EXPECT_EQ(parts.hasText, c.hasText);
        EXPECT_EQ(parts.text, c.text);
        EXPECT_EQ(parts.fileCount, c.fileCount);
        // Only rows that started a file have a last file to check.
        if (c.fileCount > 0) {
            EXPECT_EQ(parts.files[c.fileCount - 1].hasContent, c.lastHasContent);
        }
    }
    // Content cut short keeps the bytes that were present, here "xyz" of the ten announced.
    EXPECT_EQ(SplitEnvelope("2\tHia\t10\txyz").files[0].content, QByteArray("xyz"));
}

TEST(SafeReceivedFileName, StaysInTheChosenFolderVisibleAndFreeOfControlCharacters)
{
    struct Case {
        QString in, out;
    } cases[] = {
        {"report.pdf", "report.pdf"},
        {"../../.bashrc", "_.bashrc"},
        {".bash_profile", "_.bash_profile"},
        {"-rf", "_-rf"},
        {"dir/--help", "_--help"},
        {"a-b.c", "a-b.c"},
        {"..\\..\\evil.exe", "evil.exe"},
        {"/etc/passwd", "passwd"},
        {"a\\b/c", "c"},
        {"..", "_.."},
        {".", "_."},
        {"folder/", "_"},
        {QString::fromUtf16(u"a\u0001b\u007fc\u0085d.txt"), "a_b_c_d.txt"},
        {QString::fromUtf16(u"Gr\u00fc\u00dfe \u20ac.txt"),
         QString::fromUtf16(u"Gr\u00fc\u00dfe \u20ac.txt")},
    };
    // The cases show that folder parts are dropped after either slash kind. A name starting with
    // '.' or '-' gets a '_' prefix, and an empty result becomes "_". U+0001, U+007F and U+0085
    // each become '_', while non-ASCII letters are kept.
    for (auto& c : cases)
        EXPECT_EQ(SafeReceivedFileName(c.in), c.out) << c.in.toStdString();
}
