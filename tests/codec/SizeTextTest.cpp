// Size texts follow the language of the program's texts, whatever the desktop's locale.
#include "codec/SizeText.h"
#include "text/ProgramText.h"

#include <QLocale>
#include <gtest/gtest.h>

class SizeText : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A desktop locale unlike both languages shows that it plays no part.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        LanguageIndex = LanguageEnglish;
    }
    void TearDown() override
    {
        // Restoring the C locale and English keeps a test that switched LanguageIndex, or this
        // fixture's French default, from reaching tests that run later in the same program.
        QLocale::setDefault(QLocale::c());
        LanguageIndex = LanguageEnglish;
    }
};

// The cases show kilobytes rounded up: 1025 bytes give 2 KB and 102401 give 101 KB, while 0 stays
// 0 KB instead of rounding to 1.
TEST_F(SizeText, KilobytesAreRoundedUp)
{
    struct Case {
        qint64 n;
        const char* text;
    } cases[] = {
        {0, "0 KB"},        {1, "1 KB"},
        {1023, "1 KB"},     {1024, "1 KB"},
        {1025, "2 KB"},     {102400, "100 KB"},
        {102401, "101 KB"}, {1024 * 1024 * 1024, "1,048,576 KB"},
    };
    // Streaming the byte count names the failing case in the report.
    for (auto& c : cases)
        EXPECT_EQ(FormatKilobytes(c.n), c.text) << c.n;
}

TEST_F(SizeText, BytesWithThousandsSeparatorAndChosenCase)
{
    EXPECT_EQ(FormatBytes(102400, false), "102,400 bytes");
    EXPECT_EQ(FormatBytes(102400, true), "102,400 Bytes");
    EXPECT_EQ(FormatBytes(0, true), "0 Bytes");
    EXPECT_EQ(FormatSizeBothUnits(102400, false), "102,400 bytes (100 KB)");
    EXPECT_EQ(FormatSizeBothUnits(102401, true), "102,401 Bytes (101 KB)");
}

TEST_F(SizeText, GermanTextsGroupTheGermanWay)
{
    LanguageIndex = LanguageGerman;
    EXPECT_EQ(FormatSizeBothUnits(102400, true), "102.400 Bytes (100 KB)");
    EXPECT_EQ(FormatSizeBothUnits(29092, false), "29.092 Bytes (29 KB)"); // a noun in German
    EXPECT_EQ(FormatKilobytes(1024 * 1024 * 1024), "1.048.576 KB");
    // The leading 2 of the template is replaced by the count, grouped with dots as in the other
    // German results.
    EXPECT_EQ(InsertCount(QStringLiteral("2 Zeichen"), 207321), "207.321 Zeichen");
}
