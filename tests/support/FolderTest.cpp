/*
 * Tests the folder helpers with HOME and XDG_DATA_HOME set through EnvironmentGuard, so results
 * point into a QTemporaryDir and the real environment comes back afterwards.
 */
#include "support/Folder.h"

#include "EnvironmentGuard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(Folder, ApplicationDataFollowsTheUsersSettings)
{
    QTemporaryDir tmp;
    const QByteArray home = QFile::encodeName(tmp.path());
    const QByteArray data = QFile::encodeName(tmp.filePath("data"));
    const struct {
        const char* xdg;
        QString expected;
    } cases[] = {
        {data.constData(), tmp.filePath("data")},
        {nullptr, tmp.filePath(".local/share")},
        {"", tmp.filePath(".local/share")},
        {"relative/ignored", tmp.filePath(".local/share")},
    };
    // HOME is guarded for the whole test, while each case's XDG_DATA_HOME guard ends with its
    // iteration.
    EnvironmentGuard homeGuard("HOME", home.constData());
    for (const auto& c : cases) {
        EnvironmentGuard xdg("XDG_DATA_HOME", c.xdg);
        // Only a non-empty absolute XDG_DATA_HOME is used; unset, empty or relative values fall
        // back to HOME/.local/share.
        EXPECT_EQ(GetSpecialFolderPath(CSIDL_APPDATA), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_PROFILE), tmp.path());
    // An unknown folder id gives an empty string.
    EXPECT_EQ(GetSpecialFolderPath(12345), QString());
}

TEST(Folder, FolderExistsOnlyForFoldersThatOpen)
{
    QTemporaryDir tmp;
    QFile f(tmp.filePath("file"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const struct {
        QString path;
        bool exists;
    } cases[] = {
        {tmp.path(), true},
        {"/", true},
        {tmp.filePath("file"), false},
        {tmp.filePath("missing"), false},
        {QString(), false},
    };
    // Only folders count: a regular file, a missing path and an empty path are all false.
    for (const auto& c : cases)
        EXPECT_EQ(FolderExists(c.path), c.exists) << c.path.toStdString();
}

TEST(Folder, AppDataFilePathCreatesTheProgramsFolder)
{
    QTemporaryDir tmp;
    // A fresh account: not even the data folder exists yet.
    const QByteArray data = QFile::encodeName(tmp.filePath("fresh/share"));
    EnvironmentGuard xdg("XDG_DATA_HOME", data.constData());
    // Missing parent folders are created along with the program's folder, and then the file name
    // is appended.
    const QString path = AppDataFilePath("vmr.usr", "Velmora");
    EXPECT_EQ(path, tmp.filePath("fresh/share/Velmora/vmr.usr"));
    EXPECT_TRUE(FolderExists(tmp.filePath("fresh/share/Velmora")));
    EXPECT_FALSE(QFile::exists(path)); // only the folder is made
    EXPECT_EQ(AppDataFilePath("vmr.dat", "Velmora"), tmp.filePath("fresh/share/Velmora/vmr.dat"));
}

} // namespace
