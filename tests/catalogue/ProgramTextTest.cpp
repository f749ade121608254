// GetText and LoadProgramText: the loader's messages as the user sees them, lookups in
// both languages through the real library, and the count placeholder.
#include "text/ProgramText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>

namespace {

// Loads the shipped catalogue once for the lookup tests.
void loadShippedCatalogue()
{
    // An empty QString means success. Since ASSERT_EQ returns only from this helper, each caller
    // goes on to run its own checks anyway.
    ASSERT_EQ(LoadProgramText(QStringLiteral("vmr_text.dat")), QString());
}

// The three line ranges are undone here: -501 to -1000 mean a missing string at line -500 - r, and
// -1001 to -1500 mean a string too long at line -1000 - r. Anything lower is a duplicate at line
// -1500 - r, so INT32_MIN gives -1500 + 2147483648 = 2147482148. Unknown codes fall back to "Error
// r", and only -1 adds the path after CR LF.
TEST(ProgramTextLoadMessage, EveryResultCodeHasItsMessage)
{
    const QString path = QStringLiteral("/opt/velmora/vmr_text.dat");
    struct {
        int32_t r;
        QString message;
    } cases[] = {
        {0, "No program text was read."},
        {-1, "Cannot open file containing program text.\r\n" + path},
        {-2, "Particular memory allocation error."},
        {-3, "Too much program text."},
        {-4, "Text not recovered."},
        {-5, "Error -5"},
        {-6, "File is empty."},
        {-7, "Error reading file."},
        {-8, "General memory allocation error."},
        {-9, "Error -9"},
        {-500, "Error -500"},
        {-501, "Missing string at line 1."},
        {-1000, "Missing string at line 500."},
        {-1001, "String too long at line 1."},
        {-1500, "String too long at line 500."},
        {-1501, "Duplicate in program text at line 1."},
        {-1523, "Duplicate in program text at line 23."},
        {INT32_MIN, "Duplicate in program text at line 2147482148."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgramTextLoadMessage(c.r, path), c.message) << c.r;
}

// QTemporaryDir deletes its folder when the fixture ends; Truncate makes each write replace the
// whole file.
class LoadProgramTextTest : public ::testing::Test {
protected:
    QString write(const QByteArray& content)
    {
        QString path = dir_.filePath(QStringLiteral("vmr_text.dat"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        return path;
    }
    QTemporaryDir dir_;
};

// LoadProgramTextFrom takes a full path and returns the message the user would see.
TEST_F(LoadProgramTextTest, AFaultyCatalogueGivesItsMessage)
{
    struct {
        QByteArray content;
        QString message;
    } cases[] = {
        {"", "File is empty."},
        {"# nothing but a comment\n", "No program text was read."},
        {"1 EN one\n1 EN again\n", "Duplicate in program text at line 2."},
        {"1 EN one\n\n2 DE\n", "Missing string at line 3."},
        {"1 EN " + QByteArray(1025, 'x') + "\n", "String too long at line 1."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LoadProgramTextFrom(write(c.content)), c.message);
    }
}

// A bare file name is looked up beside the running program, which is why main creates a
// QCoreApplication.
TEST_F(LoadProgramTextTest, AMissingCatalogueNamesThePathBesideTheProgram)
{
    EXPECT_EQ(LoadProgramText(QStringLiteral("no_such_catalogue.dat")),
              "Cannot open file containing program text.\r\n"
                  + QDir(QCoreApplication::applicationDirPath()).filePath("no_such_catalogue.dat"));
}

TEST_F(LoadProgramTextTest, AGoodCatalogueIsTakenSilently)
{
    EXPECT_EQ(LoadProgramTextFrom(write("5 EN \xE2\x82\xAC sign\n")), QString());
    LanguageIndex = LanguageEnglish;
    // The library stores the text as Windows-1252, and GetText turns it back into the same Unicode
    // text that was written.
    EXPECT_EQ(GetText(5), QString::fromUtf8("\xE2\x82\xAC sign"));
    // The catalogue lives inside the library and is shared across tests, so the shipped one is
    // loaded again for the tests that follow.
    loadShippedCatalogue();
}

TEST(GetText, LooksUpTheCurrentLanguage)
{
    loadShippedCatalogue();
    struct {
        int16_t language;
        int number;
        QString expected;
    } cases[] = {
        {LanguageEnglish, 1, "Encrypt &message to be sent"},
        {LanguageEnglish, 101, "Close"},
        {LanguageGerman, 101, QString::fromUtf8("Schließen")},
        {LanguageGerman, 10, QString::fromUtf8("Ver&größern")},
        {-1, 316, "Velmora"},
        {LanguageEnglish, 399, ""},
        {LanguageGerman, 0, ""},
    };
    for (const auto& c : cases) {
        // LanguageIndex is a global setting that GetText reads; -1 still finds the
        // language-neutral text 316.
        LanguageIndex = c.language;
        EXPECT_EQ(GetText(c.number), c.expected) << c.number << "/" << c.language;
    }
    // Restored so that later tests start in English.
    LanguageIndex = LanguageEnglish;
}

TEST(GetText, TellsTheLibraryWhetherStartupHasFinished)
{
    // The library may use the flag as it likes; the lookup must not depend on the
    // source being set, and a reset source counts as "not finished".
    loadShippedCatalogue();
    LanguageIndex = LanguageEnglish;
    int asked = 0;
    // The source is asked once for each lookup. After a reset to nullptr it is no longer asked,
    // yet the lookup still works.
    SetStartupCompletedSource([&] {
        ++asked;
        return true;
    });
    EXPECT_EQ(GetText(36), "&Quit");
    EXPECT_EQ(asked, 1);
    SetStartupCompletedSource(nullptr);
    EXPECT_EQ(GetText(36), "&Quit");
    EXPECT_EQ(asked, 1);

    // A source tied to a window is not asked once the window is gone.
    auto* window = new QObject;
    // Tied to a QObject: deleting the object stops the source from being asked, without any
    // explicit reset.
    SetStartupCompletedSource(window, [&] {
        ++asked;
        return true;
    });
    EXPECT_EQ(GetText(36), "&Quit");
    EXPECT_EQ(asked, 2);
    delete window;
    EXPECT_EQ(GetText(36), "&Quit");
    EXPECT_EQ(asked, 2);
    SetStartupCompletedSource(nullptr);
}

TEST(InsertCount, EveryDigit2BecomesTheGroupedCount)
{
    // The default locale decides the grouping separator: a comma in this English case, and a dot
    // after the German setting below.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    loadShippedCatalogue();
    LanguageIndex = LanguageEnglish;
    EXPECT_EQ(InsertCount(GetText(33), 1500), "1,500 keys specified.");
    EXPECT_EQ(InsertCount(GetText(12), 0), "Text box contains 0 characters.");
    // A 2 that is not meant as a placeholder is replaced all the same.
    EXPECT_EQ(InsertCount("2 of 2 (v2)", 1234567), "1,234,567 of 1,234,567 (v1,234,567)");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    LanguageIndex = LanguageGerman;
    EXPECT_EQ(InsertCount(GetText(27), 102400),
              QString::fromUtf8("Zwischenablage enthält 102.400 Zeichen."));
    LanguageIndex = LanguageEnglish;
    // The C locale is put back so later tests get no grouping.
    QLocale::setDefault(QLocale::c());
}

} // namespace

int main(int argc, char** argv)
{
    // Created before any test runs, because AMissingCatalogueNamesThePathBesideTheProgram needs
    // applicationDirPath.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
