/*
 * Tests the registry emulation, which stores each key as an INI file below XDG_CONFIG_HOME; the
 * fixture points that variable into a fresh QTemporaryDir. RegistrySetString returns a status
 * line: the numeric code, a message in English (language 0) or German (1), two spaces, and the
 * system's text for the code. RegistryGetString returns std::nullopt for a value or key that is
 * not there.
 */
#include "support/Registry.h"

#include "EnvironmentGuard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

const QString kKey = QStringLiteral("Software\\Maker\\Velmora");

// The system text for code 0, appended to every success report.
QString success() { return QString::fromLocal8Bit(std::strerror(0)); }

class Registry : public ::testing::Test {
protected:
    // Members initialize in declaration order: tmp exists before config takes its path, and the
    // guard sets the variable before any test body runs. On destruction the guard restores it
    // first.
    QTemporaryDir tmp;
    QByteArray config = QFile::encodeName(tmp.filePath("config"));
    EnvironmentGuard guard{"XDG_CONFIG_HOME", config.constData()};
};

TEST_F(Registry, ReportsTheFirstAndTheSecondWriteInBothLanguages)
{
    const struct {
        int language;
        const char* first;
        const char* second;
    } cases[] = {
        {0, "0 New key created.", "0 Key already exists."},
        {1, "0 Neuer Schlüssel verursacht.", "0 Schlüssel besteht bereits."},
    };
    for (const auto& c : cases) {
        // Each language gets its own key, so the first write really creates that key.
        const QString key = kKey + QString::number(c.language);
        EXPECT_EQ(RegistrySetString(HKEY_CURRENT_USER, key, "Language", "EN", c.language),
                  QString::fromUtf8(c.first) + "  " + success());
        EXPECT_EQ(RegistrySetString(HKEY_CURRENT_USER, key, "Language", "DE", c.language),
                  QString::fromUtf8(c.second) + "  " + success());
        EXPECT_EQ(RegistryGetString(HKEY_CURRENT_USER, key, "Language"), QStringLiteral("DE"));
    }
}

TEST_F(Registry, TheKeyIsAnIniFileBelowTheSettingsFolder)
{
    RegistrySetString(HKEY_CURRENT_USER, kKey, "Language", "EN", 0);
    RegistrySetString(HKEY_CURRENT_USER, kKey, "Other", "x", 0);
    // Backslashes in the key become folders and the last part names the .ini file, whose section
    // header repeats the full key.
    EXPECT_EQ(RegistryKeyFilePath(HKEY_CURRENT_USER, kKey),
              tmp.filePath("config/Software/Maker/Velmora.ini"));
    QFile f(tmp.filePath("config/Software/Maker/Velmora.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[Software\\Maker\\Velmora]\nLanguage=EN\nOther=x\n"));
}

TEST_F(Registry, ValuesRoundTripWhateverTheyHold)
{
    const QString values[] = {
        QString(),
        QStringLiteral("EN"),
        QStringLiteral("a=b; #c [d] \\e\\"),
        QStringLiteral("two\nlines\r\n"),
        QString::fromUtf8("Grüße €"),
        QStringLiteral("\\x41"),
    };
    for (const QString& value : values) {
        // Only the leading code is checked, and a code of 0 means success.
        EXPECT_EQ(RegistrySetString(HKEY_CURRENT_USER, kKey, "Value", value, 0).left(2),
                  QStringLiteral("0 "));
        EXPECT_EQ(RegistryGetString(HKEY_CURRENT_USER, kKey, "Value"), value)
            << value.toStdString();
    }
    // Missing values and missing keys give std::nullopt, unlike a stored empty string, which
    // round-trips as QString().
    EXPECT_EQ(RegistryGetString(HKEY_CURRENT_USER, kKey, "Missing"), std::nullopt);
    EXPECT_EQ(RegistryGetString(HKEY_CURRENT_USER, kKey + "\\Sub", "Value"), std::nullopt);
}

TEST_F(Registry, KeysThatCannotBeMadeReportTheSystemsCode)
{
    QFile blocker(tmp.filePath("config/Blocked"));
    ASSERT_TRUE(QDir().mkpath(tmp.filePath("config")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where a folder must go
    blocker.close();
    const struct {
        RegistryRoot root;
        QString key;
        int code;
        int language;
        const char* words;
    } cases[] = {
        {HKEY_CURRENT_USER, "Blocked\\Velmora", ENOTDIR, 0, "Unable to create (or find) key."},
        {HKEY_CURRENT_USER, "Blocked\\Velmora", ENOTDIR, 1,
         "Nicht imstande, Schlüssel zu verursachen (oder finden)."},
        {HKEY_CURRENT_USER, "..\\outside", EINVAL, 0, "Unable to create (or find) key."},
        {HKEY_CURRENT_USER, "", EINVAL, 0, "Unable to create (or find) key."},
        {HKEY_CURRENT_USER, "Velmora\nLanguage=XX", EINVAL, 0, "Unable to create (or find) key."},
        {0x80000002u, kKey, EINVAL, 0, "Unable to create (or find) key."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        // A file in the key's path gives ENOTDIR. A key that climbs out with .., an empty key, a
        // key containing a newline, and a root other than HKEY_CURRENT_USER all give EINVAL.
        EXPECT_EQ(RegistrySetString(c.root, c.key, "Language", "EN", c.language),
                  QString::number(c.code) + " " + QString::fromUtf8(c.words) + "  "
                      + QString::fromLocal8Bit(std::strerror(c.code)));
    }
    // The .. case must not have made a file next to the settings folder.
    EXPECT_FALSE(QFile::exists(tmp.filePath("outside.ini")));
}

} // namespace
