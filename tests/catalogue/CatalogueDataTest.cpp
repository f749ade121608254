// The shipped catalogue data/vmr_text.dat: it loads, and every text the program uses is
// there in English and German, within the lookup buffer, with the count placeholders.
#include "KitelibCalls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

// Every text number the program's windows and messages use.
const std::set<int> UsedNumbers = {
    1,   2,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,  19,  20,  21,  22,
    23,  24,  25,  26,  27,  28,  29,  31,  32,  33,  34,  35,  36,  37,  39,  40,  41,  42,
    43,  44,  45,  46,  47,  48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,
    61,  62,  63,  64,  65,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,
    79,  80,  82,  83,  84,  85,  86,  88,  89,  90,  92,  94,  95,  97,  98,  99,  100, 101,
    102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119,
    120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137,
    138, 139, 146, 147, 148, 152, 155, 156, 157, 158, 159, 160, 161, 162, 163, 164, 165, 166,
    171, 172, 173, 174, 175, 176, 177, 178, 179, 184, 187, 200, 201, 213, 273, 310, 316, 340,
    341, 342, 343, 344, 345, 346, 347, 348, 349, 350, 351, 352, 353, 354, 355, 356, 357, 358,
    359, 360, 361, 362, 363, 364, 365, 366, 367, 368, 369, 370, 371, 410, 411, 412, 413};

// Messages kept for later use start here.
constexpr int FirstLaterNumber = 400;

// Texts that report a count: the digit 2 marks where the count goes.
const std::set<int> CountTexts = {12, 27, 33};
// Their one-item companions carry the digit 1, never the placeholder.
const std::set<int> OneItemTexts = {11, 26, 32};

constexpr int English = 0, German = 1, NotYetKnown = -1;

class ShippedCatalogue : public ::testing::Test {
protected:
    static void SetUpTestSuite() { loadResult = kitelibLoadText(VMR_TEXT_DAT, 0); }

    // The text, looked up with room to spare so an over-long text shows its full size.
    static std::string text(int number, int language)
    {
        static char buffer[4096];
        int32_t n = kitelibGetText(number, language, buffer, sizeof buffer, 0);
        return n > 0 ? std::string(buffer, n) : std::string();
    }

    static int32_t loadResult;
};
int32_t ShippedCatalogue::loadResult = 0;

TEST_F(ShippedCatalogue, LoadsWithAPositiveResult) { EXPECT_GT(loadResult, 0); }

TEST_F(ShippedCatalogue, EveryUsedNumberHasBothLanguagesWithinTheBuffer)
{
    ASSERT_GT(loadResult, 0);
    for (int number : UsedNumbers)
        for (int language : {English, German}) {
            std::string t = text(number, language);
            EXPECT_FALSE(t.empty()) << "text " << number << " language " << language;
            EXPECT_LE(t.size(), 1024u) << "text " << number << " language " << language;
        }
}

TEST_F(ShippedCatalogue, HoldsNoNumberBelowTheLaterRangeThatNothingUses)
{
    // Catches a text filed under a mistyped number.
    ASSERT_GT(loadResult, 0);
    for (int number = 1; number < FirstLaterNumber; ++number)
        if (!UsedNumbers.count(number)) {
            EXPECT_TRUE(text(number, English).empty() && text(number, German).empty())
                << "text " << number << " is not used by the program";
        }
}

TEST_F(ShippedCatalogue, CountTextsCarryTheDigit2OnlyAsPlaceholder)
{
    ASSERT_GT(loadResult, 0);
    for (int language : {English, German}) {
        for (int number : CountTexts) {
            std::string t = text(number, language);
            EXPECT_NE(t.find('2'), std::string::npos) << number << "/" << language;
            EXPECT_FALSE(std::any_of(t.begin(), t.end(),
                                     [](char c) { return c >= '0' && c <= '9' && c != '2'; }))
                << number << "/" << language << ": " << t;
        }
        for (int number : OneItemTexts)
            EXPECT_EQ(text(number, language).find('2'), std::string::npos) << number;
    }
}

TEST_F(ShippedCatalogue, AnswersBeforeTheLanguageIsKnown)
{
    ASSERT_GT(loadResult, 0);
    for (int number : {316, 346, 347, 348, 349, 350})
        EXPECT_FALSE(text(number, NotYetKnown).empty()) << number;
    // The program's folder name is the same whatever the language.
    EXPECT_EQ(text(316, NotYetKnown), text(316, English));
    EXPECT_EQ(text(316, NotYetKnown), text(316, German));
}

TEST_F(ShippedCatalogue, MainCaptionsKeepTheWordingsTheUserGuideQuotes)
{
    ASSERT_GT(loadResult, 0);
    struct {
        int number;
        const char* english;
    } cases[] = {
        {1, "Encrypt message to be sent"},
        {2, "Decrypt message on clipboard"},
        {7, "Copy from clipboard"},
        {14, "Append file"},
        {15, "Save file"},
        {16, "Get keys and decrypt"},
        {17, "Encrypt keys and store"},
        {20, "Add key"},
        {24, "Encrypt message using current key and copy to clipboard"},
        {25, "Copy message from clipboard and decrypt using current key"},
    };
    // The "&" before a caption's Alt letter is not part of its wording.
    for (const auto& c : cases) {
        std::string wording = text(c.number, English);
        wording.erase(std::remove(wording.begin(), wording.end(), '&'), wording.end());
        EXPECT_EQ(wording, c.english);
    }
}

TEST_F(ShippedCatalogue, GermanTextsArriveAsWindows1252)
{
    ASSERT_GT(loadResult, 0);
    // "Schließen" and "Vergrößern": ß is 0xDF, ö 0xF6 in Windows-1252.
    EXPECT_EQ(text(101, German), "Schlie\xDF"
                                 "en");
    EXPECT_EQ(text(10, German), "Ver&gr\xF6\xDF"
                                "ern");
}

} // namespace
