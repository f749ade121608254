// libkitelib6: every load result from small catalogue files, and the text lookup.
#include "KitelibCalls.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Each test gets a scratch folder under the system temp folder, created in SetUp and removed with
// everything in it in TearDown.
class KitelibTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the folder name keeps two test runs going at the same time from
        // sharing files.
        dir_ = fs::temp_directory_path() / ("kitelib6_tests_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string write(const std::string& content, const std::string& name = "vmr_text.dat")
    {
        fs::path path = dir_ / name;
        // A binary stream, so CR LF pairs and NUL bytes reach the file just as they are written in
        // the test strings.
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    int32_t load(const std::string& content) { return kitelibLoadText(write(content).c_str(), 0); }

    // The text as the library hands it out, or "<none>".
    static std::string text(int32_t number, int32_t language)
    {
        char buffer[1024];
        int32_t n = kitelibGetText(number, language, buffer, sizeof buffer, 1);
        return n > 0 ? std::string(buffer, n) : std::string("<none>");
    }

    fs::path dir_;
};

std::string comments(int lines)
{
    std::string s;
    for (int i = 0; i < lines; ++i)
        s += "# filler\n";
    return s;
}

struct LoadCase {
    const char* what;
    std::string content;
    int32_t result;
};

TEST_F(KitelibTest, LoadResultsFollowTheFileContent)
{
    const std::string limit(1024, 'x');
    const LoadCase cases[] = {
        {"two texts", "1 EN Hello\n1 DE Hallo\n", 2},
        {"blank lines, comments, tabs, CR LF", "# head\r\n\r\n  \t\n7\tDE\tSieben\r\n", 1},
        {"highest number", "32767 EN last\n", 1},
        {"text of exactly 1024 characters", "3 EN " + limit + "\n", 1},
        {"empty file", "", -6},
        {"only comments", "# nothing\n\n   \n", 0},
        {"no text after the language", "1 EN a\n2 EN\n", -502},
        {"only the separator after the language", "1 EN a\n2 EN \n", -502},
        {"no language", "1 EN a\n2 DE b\n3\n", -503},
        {"unknown language", "1 FR Bonjour\n", -501},
        {"no number", "EN Hello\n", -501},
        {"number 0", "0 EN zero\n", -501},
        {"number above 16 bits", "32768 EN big\n", -501},
        {"number glued to the language", "1EN glued\n", -501},
        {"missing string at line 500", comments(499) + "9 DE\n", -1000},
        {"text one character too long", "1 EN a\n1 DE b\n3 EN " + limit + "y\n", -1003},
        {"line break escape makes it too long", "4 EN " + limit.substr(1) + "\\n\n", -1001},
        {"too long at line 500", comments(499) + "9 DE " + limit + "y\n", -1500},
        {"same number and language twice", "5 EN a\n5 DE b\n5 EN c\n", -1503},
        {"language-neutral text clashes with German", "5 DE b\n5 * a\n", -1502},
        {"German clashes with language-neutral text", "5 * a\n5 DE b\n", -1502},
        {"duplicate far down", comments(698) + "6 EN a\n6 EN b\n", -2200},
        {"first fault in the file wins", "1 EN\n1 EN a\n1 EN b\n", -501},
        {"missing string beyond line 500", comments(500) + "9 DE\n", -4},
        {"too long beyond line 500", comments(600) + "9 DE " + limit + "y\n", -4},
        {"UTF-8 character Windows-1252 lacks", "1 EN snow \xE2\x98\x83\n", -4},
        {"such a character in a file that is not UTF-8 after all", "1 EN \xE2\x98\x83 \xFF\n", 1},
        {"damaged UTF-8 after a byte-order mark",
         "\xEF\xBB\xBF"
         "1 EN a \xFF\n",
         -4},
        {"more than 4 MiB", comments((4 << 20) / 9 + 1), -3},
        {"NUL bytes and binary junk", std::string("1 EN a\0b\n\xFF\xFE\x01", 12), -502},
    };
    for (const auto& c : cases)
        EXPECT_EQ(load(c.content), c.result) << c.what;
}

TEST_F(KitelibTest, LoadReportsFilesItCannotRead)
{
    // Each of these paths fails at the open step and gives -1: a missing file, a folder, an empty
    // path and a null path.
    EXPECT_EQ(kitelibLoadText((dir_ / "absent.dat").c_str(), 0), -1);
    EXPECT_EQ(kitelibLoadText(dir_.c_str(), 0), -1) << "a folder";
    EXPECT_EQ(kitelibLoadText("", 0), -1);
    EXPECT_EQ(kitelibLoadText(nullptr, 0), -1);
    // The first page of the process's own memory is never mapped: reading it fails.
    EXPECT_EQ(kitelibLoadText("/proc/self/mem", 0), -7);
}

TEST_F(KitelibTest, TextsComeOutAsWindows1252)
{
    // Valid UTF-8 (with or without byte-order mark) is converted; anything else is 1252.
    ASSERT_EQ(load("\xEF\xBB\xBF"
                   "1 DE Gr\xC3\xBC\xC3\x9F"
                   "e \xE2\x82\xAC\n"),
              1);
    // With a byte-order mark the UTF-8 input is converted, and the byte-order mark itself never
    // reaches the text.
    EXPECT_EQ(text(1, 1), "Gr\xFC\xDF"
                          "e \x80");
    // Without a byte-order mark, valid UTF-8 is still recognised and converted.
    ASSERT_EQ(load("1 DE Gr\xC3\xBC\xC3\x9F"
                   "e\n"),
              1);
    EXPECT_EQ(text(1, 1), "Gr\xFC\xDF"
                          "e");
    // Bytes that are not valid UTF-8 are taken unchanged as Windows-1252.
    ASSERT_EQ(load("1 DE Gr\xFC\xDF"
                   "e \x80\n"),
              1);
    EXPECT_EQ(text(1, 1), "Gr\xFC\xDF"
                          "e \x80");
    // Escapes, inner and trailing blanks stay as written; CR LF ends the line.
    ASSERT_EQ(load("2 EN  two  words: \r\n3 EN a\\nb \\\\ c\\x\n"), 2);
    // Exactly one blank after the language is a separator; the second blank is kept as part of the
    // text.
    EXPECT_EQ(text(2, 0), " two  words: ");
    EXPECT_EQ(text(3, 0), "a\r\nb \\ c\\x");
}

TEST_F(KitelibTest, LanguageChoosesTheTextAndFallsBack)
{
    // Five lines give a result of 5; the lowercase "de" is accepted as German.
    ASSERT_EQ(load("1 EN one\n1 DE eins\n2 * Velmora\n3 EN only English\n4 de nur Deutsch\n"), 5);
    struct {
        int32_t number, language;
        const char* expected;
    } cases[] = {
        {1, 0, "one"},     {1, 1, "eins"},        {1, -1, "one"},       {1, 3, "one"},
        {2, 0, "Velmora"}, {2, 1, "Velmora"},     {2, -1, "Velmora"},   {3, 1, "<none>"},
        {4, 0, "<none>"},  {4, 1, "nur Deutsch"}, {4, -1, "<none>"},    {5, 0, "<none>"},
        {0, 0, "<none>"},  {-1, 0, "<none>"},     {70000, 0, "<none>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(c.number, c.language), c.expected) << c.number << "/" << c.language;
}

TEST_F(KitelibTest, GetTextNeverWritesBeyondTheGivenSize)
{
    // Each case starts from a buffer full of '#', so any byte written past the allowed size shows
    // up.
    ASSERT_EQ(load("1 EN 0123456789\n"), 1);
    struct {
        int32_t size, result;
        const char* written;
    } cases[] = {
        {4, 4, "0123"}, {10, 10, "0123456789"}, {11, 10, "0123456789"}, {1, 1, "0"}, {0, 0, ""},
        {-5, 0, ""},
    };
    for (const auto& c : cases) {
        char buffer[32];
        std::fill(std::begin(buffer), std::end(buffer), '#');
        EXPECT_EQ(kitelibGetText(1, 0, buffer, c.size, 0), c.result) << c.size;
        std::string expected = c.written;
        EXPECT_EQ(std::string(buffer, expected.size()), expected) << c.size;
        // Past the text at most one terminating NUL, and only inside the given size.
        std::size_t next = expected.size();
        // Only when room remains after the text is a NUL written. Size 11 gets ten characters and
        // a NUL; size 10 gets no NUL.
        if (c.size > c.result) {
            EXPECT_EQ(buffer[next], '\0') << c.size;
            ++next;
        }
        for (std::size_t i = next; i < sizeof buffer; ++i)
            ASSERT_EQ(buffer[i], '#') << "size " << c.size << " byte " << i;
    }
    // A null buffer gives 0 even when a size is given.
    EXPECT_EQ(kitelibGetText(1, 0, nullptr, 1024, 0), 0);
}

// A parse fault and an unreadable file both leave the catalogue from the last good load in use.
TEST_F(KitelibTest, FailedLoadKeepsTheLoadedCatalogue)
{
    ASSERT_EQ(load("1 EN kept\n"), 1);
    EXPECT_EQ(load("1 EN a\n1 EN b\n"), -1502);
    EXPECT_EQ(kitelibLoadText((dir_ / "absent.dat").c_str(), 0), -1);
    EXPECT_EQ(text(1, 0), "kept");
    // A successful load replaces everything.
    ASSERT_EQ(load("2 EN new\n"), 1);
    EXPECT_EQ(text(1, 0), "<none>");
    EXPECT_EQ(text(2, 0), "new");
}

} // namespace
