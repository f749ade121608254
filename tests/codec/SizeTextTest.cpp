// Size texts in an English locale.
#include "codec/SizeText.h"

#include <QLocale>
#include <gtest/gtest.h>

class SizeText : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_F(SizeText, KilobytesAreRoundedUp)
{
    struct Case { qint64 n; const char* text; } cases[] = {
        {0, "0 KB"}, {1, "1 KB"}, {1023, "1 KB"}, {1024, "1 KB"}, {1025, "2 KB"},
        {102400, "100 KB"}, {102401, "101 KB"}, {1024 * 1024 * 1024, "1,048,576 KB"},
    };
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

TEST_F(SizeText, GermanLocaleUsesItsOwnSeparator)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatSizeBothUnits(102401, false), "102.401 bytes (101 KB)");
}
