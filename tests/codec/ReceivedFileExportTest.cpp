// A received file written for dragging out of its slot.
#include "CodecFixture.h"

#include "codec/ReceivedFileExport.h"
#include "codec/ReceivedFileExportCleanup.h"
#include "text/ProgramText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The export folders (and only those) in base.
QStringList ExportFolders(const QString& base)
{
    return QDir(base).entryList({QStringLiteral("velmora-*"), QStringLiteral(".velmora-*")},
                                QDir::AllEntries | QDir::Hidden | QDir::System
                                    | QDir::NoDotAndDotDot);
}

// A session runtime folder and a cache home of the test's own.
class ExportPlaces : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CodecTest::LoadLibraryAndCatalogue(); }
    void SetUp() override
    {
        ASSERT_TRUE(top.isValid());
        oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        oldCache = qgetenv("XDG_CACHE_HOME");
        usePlaces();
    }
    void TearDown() override
    {
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
        qputenv("XDG_CACHE_HOME", oldCache);
    }
    // Both places as the test starts: the runtime folder private, the cache home empty.
    void usePlaces()
    {
        QDir(cacheHome).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(runtime) && QDir().mkpath(cacheHome));
        ::chmod(QFile::encodeName(runtime).constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome));
    }

    QTemporaryDir top;
    QString runtime = top.filePath("run");
    QString cacheHome = top.filePath("cache");
    QByteArray oldRuntime, oldCache;
};

} // namespace

TEST(ReceivedFileExport, WritesEachSlotsFileUnderItsSafeNameInAPrivateFolder)
{
    QString error;
    QString first;
    QString folder;
    {
        ReceivedFileExport files;
        const QByteArray content = PatternBytes(5000, 9);
        first = files.write(0, "report.pdf", content, error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(QFileInfo(first).fileName(), "report.pdf");
        EXPECT_EQ(ReadAll(first), content);
        folder = QFileInfo(QFileInfo(first).path()).path();
        EXPECT_EQ(QFileInfo(folder).permissions()
                      & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther),
                  0);

        // A saved slot shows its full path; a hostile name never leaves the slot's folder;
        // two slots may hold the same name.
        const struct {
            int slot;
            QString name;
            QString written;
        } cases[] = {
            {1, "/home/ben/saved/report.pdf", "report.pdf"},
            {2, "..\\..\\.bashrc", "_.bashrc"},
            {1, "..", "_.."},
        };
        for (const auto& c : cases) {
            const QString path = files.write(c.slot, c.name, "x", error);
            ASSERT_TRUE(error.isEmpty());
            EXPECT_EQ(QFileInfo(path).fileName(), c.written) << c.name.toStdString();
            EXPECT_EQ(QFileInfo(QFileInfo(path).path()).path(), folder);
        }
        // The slot's earlier file is gone, the other slot's stays.
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(folder + "/2/report.pdf").filePath()));
        EXPECT_TRUE(QFileInfo::exists(first));
    }
    EXPECT_FALSE(QFileInfo::exists(folder)); // gone with the program
}

TEST_F(ExportPlaces, TheFolderLivesWhereOnlyTheUserCanRead)
{
    const QString ownCache = cacheHome + QStringLiteral("/velmora");
    const struct {
        const char* what;
        std::function<void()> prepare;
        QString base;
    } cases[] = {
        {"the session's runtime folder", [] {}, runtime},
        {"a runtime folder others can read",
         [&] { ::chmod(QFile::encodeName(runtime).constData(), 0755); }, ownCache},
        {"no runtime folder", [] { qunsetenv("XDG_RUNTIME_DIR"); }, ownCache},
        {"a link to a runtime folder",
         [&] {
             QFile::link(runtime, top.filePath("link"));
             qputenv("XDG_RUNTIME_DIR", QFile::encodeName(top.filePath("link")));
         },
         ownCache},
    };
    for (const auto& c : cases) {
        usePlaces();
        c.prepare();
        QString error;
        ReceivedFileExport files;
        const QString path = files.write(0, "report.pdf", "x", error);
        ASSERT_TRUE(error.isEmpty()) << c.what << ": " << error.toStdString();
        const QFileInfo folder(QFileInfo(path).path() + QStringLiteral("/.."));
        EXPECT_EQ(QFileInfo(folder.canonicalFilePath()).path(),
                  QFileInfo(c.base).canonicalFilePath())
            << c.what;
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(c.base).constData(), &st), 0) << c.what;
        EXPECT_EQ(st.st_mode & 077, 0u) << c.what;
        EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0)
            << c.what;
    }
}

TEST_F(ExportPlaces, WithoutAPlaceOfTheUsersOwnNothingIsWrittenAndTheUserIsTold)
{
    qunsetenv("XDG_RUNTIME_DIR");
    QFile blocker(top.filePath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("XDG_CACHE_HOME", QFile::encodeName(blocker.fileName()));
    QString error;
    ReceivedFileExport files;
    EXPECT_TRUE(files.write(0, "report.pdf", "plaintext", error).isEmpty());
    EXPECT_EQ(error, GetText(451).arg(blocker.fileName() + QStringLiteral("/velmora")));
}

TEST_F(ExportPlaces, AStartRemovesWhatEndedRunsLeftAndNothingElse)
{
    const QString ended = runtime + QStringLiteral("/velmora-Ab3dE9");
    ASSERT_TRUE(QDir().mkpath(ended + QStringLiteral("/1")));
    QFile leftover(ended + QStringLiteral("/1/report.pdf"));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("plaintext");
    leftover.close();
    // A running program holds the lock on its folder.
    const QString running = runtime + QStringLiteral("/velmora-Zz9yX1");
    ASSERT_TRUE(QDir().mkpath(running + QStringLiteral("/2")));
    const int lock = ::open(QFile::encodeName(running).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    // A link in the folder's place leads elsewhere: neither it nor its target is touched.
    const QString elsewhere = top.filePath("elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere + QStringLiteral("/1")));
    QFile::link(elsewhere, runtime + QStringLiteral("/velmora-L1nk00"));
    const QString other = runtime + QStringLiteral("/velmora-notes");
    ASSERT_TRUE(QDir().mkpath(other));

    {
        ReceivedFileExport files;
    }

    EXPECT_FALSE(QFileInfo::exists(ended));
    EXPECT_TRUE(QFileInfo::exists(running + QStringLiteral("/2")));
    EXPECT_TRUE(QFileInfo(runtime + QStringLiteral("/velmora-L1nk00")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(elsewhere + QStringLiteral("/1")));
    EXPECT_TRUE(QFileInfo::exists(other)); // not a name export folders have
    ::close(lock);
}

// Each end the program can catch takes the folder along: the signals of a closed terminal,
// Ctrl+C and kill, and exit() (Qt's own end when the X server goes away).
TEST_F(ExportPlaces, EveryEndThatCanBeCaughtTakesTheFolderAlong)
{
    GTEST_FLAG_SET(death_test_style, "fast"); // the child is this very process, forked
    const auto writeThen = [](const std::function<void()>& end) {
        ReceivedFileExport files;
        QString error;
        if (files.write(1, "report.pdf", "plaintext", error).isEmpty())
            std::_Exit(3);
        end();
    };
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        EXPECT_EXIT(writeThen([sig] { ::raise(sig); }), ::testing::KilledBySignal(sig), "") << sig;
        EXPECT_EQ(ExportFolders(runtime), QStringList()) << sig;
    }
    EXPECT_EXIT(writeThen([] { std::exit(1); }), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ExportFolders(runtime), QStringList());
}
