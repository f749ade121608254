/*
 * Tests the file helpers on real files inside a fresh QTemporaryDir. The checks cover existence,
 * text reading with UTF-8 or Windows-1252 detection, quoted or plain Windows-1252 lines, UTF-8
 * user text, raw byte writes, copying, and comparing places and contents. Errors come back as the
 * C library's strerror text, which the tests rebuild with systemText. Write failures are forced
 * through setAtomicFileFaults, and TearDown clears them so they stay within one test.
 */
#include "support/FileProc.h"
#include "support/AtomicFileFaults.h"
#include "support/DiskProc.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

QString systemText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

class FileProc : public ::testing::Test {
protected:
    void TearDown() override { setAtomicFileFaults({}); }
    QString path(const QString& name) const { return dir.filePath(name); }
    // A missing or unreadable file reads as a marker, distinct from any real contents, empty
    // included.
    QByteArray contents(const QString& name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Opening WriteOnly truncates, so each call replaces the whole file.
    void put(const QString& name, const QByteArray& data) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    QTemporaryDir dir;
};

TEST_F(FileProc, FileExistsOnlyForFiles)
{
    put("file.txt", "x");
    put("empty.txt", "");
    QDir(dir.path()).mkdir("folder");
    // QFile::link makes symbolic links; dangling.txt names a file that is never created.
    QFile::link(path("file.txt"), path("link.txt"));
    QFile::link(path("gone.txt"), path("dangling.txt"));
    const struct {
        QString path;
        bool exists;
    } cases[] = {
        {path("file.txt"), true}, {path("empty.txt"), true},    {path("link.txt"), true},
        {path("folder"), false},  {path("missing.txt"), false}, {path("dangling.txt"), false},
        {QString(), false},
    };
    // FileExists follows links: a link to a file counts, while a dangling link, a folder or an
    // empty path does not.
    for (const auto& c : cases)
        EXPECT_EQ(FileExists(c.path), c.exists) << c.path.toStdString();
}

TEST_F(FileProc, ReadsTextFilesAsUtf8ElseWindows1252)
{
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"plain\r\nlines\r\n", QStringLiteral("plain\r\nlines\r\n")},
        {"Gr\xC3\xBC\xC3\x9F\x65 \xE2\x82\xAC \xCE\xA9\n", QString::fromUtf8("Grüße € Ω\n")},
        {"\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F\x65\n", QString::fromUtf8("Grüße\n")},
        {"\xEF\xBB\xBF", QString()},
        {"Gr\xFC\xDF\x65 \x80 \xAB\x6B\xBB", QString::fromUtf8("Grüße € «k»")},
        // One stray Windows-1252 byte makes the whole file Windows-1252.
        {"\xC3\xBC and \xFC", QString::fromUtf8("Ã¼ and ü")},
        {"\xEF\xBB\xBF\xFC", QString::fromUtf8("ï»¿ü")},
        {QByteArray("nul\0inside", 10), QString::fromLatin1("nul\0inside", 10)},
        {"", QString()},
    };
    // Valid UTF-8 is decoded with a leading byte order mark dropped. Any invalid sequence makes
    // the whole file Windows-1252, byte order mark included, and NUL bytes are kept either way.
    for (const auto& c : cases) {
        put("t.txt", c.bytes);
        // Seeded with text so the check proves that a successful read clears the error.
        QString error = "stale";
        EXPECT_EQ(ReadTextFile(path("t.txt"), &error), c.text);
        EXPECT_EQ(error, QString());
    }
}

TEST_F(FileProc, ReadingAMissingFileGivesNothingAndTheSystemsText)
{
    QString error;
    EXPECT_EQ(ReadTextFile(path("missing.txt"), &error), QString());
    EXPECT_EQ(error, systemText(ENOENT));
}

// Reading the process's own memory at address 0 fails with an input/output error.
TEST_F(FileProc, AFailedReadGivesNothingAndTheSystemsText)
{
    QString error;
    EXPECT_EQ(ReadTextFile(QStringLiteral("/proc/self/mem"), &error), QString());
    EXPECT_EQ(error, systemText(EIO));
}

TEST_F(FileProc, WritesTextLinesPlainOrQuoted)
{
    const struct {
        const char* text;
        bool plain;
        const char* bytes;
    } cases[] = {
        {"", true, "\r\n"},
        {"", false, "\"\"\r\n"},
        {"line", true, "line\r\n"},
        {"C:\\keys\\vmr.dat", false, "\"C:\\keys\\vmr.dat\"\r\n"},
        {"Grüße «€»", true, "Gr\xFC\xDF\x65 \xAB\x80\xBB\r\n"},
    };
    // Every line ends in CR LF, and plain=false wraps the text in double quotes, so even empty
    // text writes two quote characters. Text is stored as Windows-1252 bytes, and the file's old,
    // longer contents are replaced.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        put("w.txt", "old contents that must go");
        EXPECT_EQ(WriteTextFile(QString::fromUtf8(c.text), path("w.txt"), c.plain), QString());
        EXPECT_EQ(contents("w.txt"), QByteArray(c.bytes));
    }
}

TEST_F(FileProc, WritesUserTextAsUtf8WithLineFeeds)
{
    const struct {
        const char* text;
        const char* bytes;
    } cases[] = {
        {"Grüße\r\n€ Ω", "Gr\xC3\xBC\xC3\x9F\x65\n\xE2\x82\xAC \xCE\xA9\n"},
        {"ends\r\n", "ends\n"},
        {"a\r\n\r\nb", "a\n\nb\n"},
        {"no\xC2\xA0"
         "break\tsoft\xC2\xAD",
         "no\xC2\xA0"
         "break\tsoft\xC2\xAD\n"},
    };
    // Line ends become a single LF, and one LF is added only when the text does not already end
    // with a line break. Reading the file back returns the same bytes as UTF-8 text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        put("u.txt", "old contents that must go");
        EXPECT_EQ(WriteUserTextFile(QString::fromUtf8(c.text), path("u.txt")), QString());
        EXPECT_EQ(contents("u.txt"), QByteArray(c.bytes));
        EXPECT_EQ(ReadTextFile(path("u.txt")), QString::fromUtf8(c.bytes));
    }
}

TEST_F(FileProc, AppendsLinesToAFile)
{
    // The fourth argument appends: the first call creates p.usr and the second adds a line after
    // it.
    EXPECT_EQ(WriteTextFile("first", path("p.usr"), false, true), QString());
    EXPECT_EQ(WriteTextFile("1", path("p.usr"), false, true), QString());
    EXPECT_EQ(contents("p.usr"), QByteArray("\"first\"\r\n\"1\"\r\n"));
}

TEST_F(FileProc, RefusesTextsWindows1252CannotHoldAndKeepsTheFile)
{
    put("w.txt", "kept");
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"price: 5 Ω", "Ω"},
        {"smile 😀 and Ω", "😀"},
    };
    for (const auto& c : cases) {
        for (bool append : {false, true}) {
            SCOPED_TRACE(c.text);
            // The error shows the first character without a Windows-1252 byte between curly
            // quotes; in the second case that is the emoji, not the later Ω. The file keeps its
            // bytes in both replace and append mode.
            const QString error = WriteTextFile(QString::fromUtf8(c.text), path("w.txt"), true,
                                                append);
            EXPECT_TRUE(error.contains(QString::fromUtf8("\u201C") + QString::fromUtf8(c.shown)
                                       + QString::fromUtf8("\u201D")))
                << error.toStdString();
            EXPECT_EQ(contents("w.txt"), QByteArray("kept"));
        }
    }
}

ssize_t diskFull(int, const void*, size_t)
{
    errno = ENOSPC;
    return -1;
}

TEST_F(FileProc, FailedWritesReportTheSystemsTextAndKeepTheOldFile)
{
    put("data.bin", "old bytes");
    // Only write is faulted, yet append-mode writes fail the same way, so they also pass through
    // the faultable write call.
    setAtomicFileFaults({diskFull, nullptr, nullptr});
    EXPECT_EQ(WriteFileBytes(QByteArray(5000, 'n'), path("data.bin")), systemText(ENOSPC));
    EXPECT_EQ(WriteTextFile("new", path("data.bin"), true), systemText(ENOSPC));
    EXPECT_EQ(WriteTextFile("new", path("data.bin"), true, true), systemText(ENOSPC));
    setAtomicFileFaults({});
    EXPECT_EQ(contents("data.bin"), QByteArray("old bytes"));
    // With faults cleared, a missing parent folder is reported as ENOENT.
    EXPECT_EQ(WriteFileBytes("x", path("no-such-folder/data.bin")), systemText(ENOENT));
}

TEST_F(FileProc, WritesBytesExactly)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    // Each write replaces longer previous contents, so exact equality also checks truncation, down
    // to zero bytes.
    for (const QByteArray& data : {all, QByteArray(), QByteArray("\r\n\0", 3)}) {
        put("b.bin", "previous, longer contents");
        EXPECT_EQ(WriteFileBytes(data, path("b.bin")), QString());
        EXPECT_EQ(contents("b.bin"), data);
    }
}

TEST_F(FileProc, CopiesFiles)
{
    put("src.dat", QByteArray("key\0file", 8));
    put("taken.dat", "already here");
    ::chmod(QFile::encodeName(path("src.dat")).constData(), 0600);
    const struct {
        QString source;
        QString destination;
        bool overwrite;
        bool ok;
        QString error;
        QByteArray result;
    } cases[] = {
        {path("src.dat"), path("new.dat"), false, true, QString(), QByteArray("key\0file", 8)},
        {path("src.dat"), path("taken.dat"), false, false, systemText(EEXIST), "already here"},
        {path("src.dat"), path("taken.dat"), true, true, QString(), QByteArray("key\0file", 8)},
        {path("missing.dat"), path("other.dat"), true, false, systemText(ENOENT), "<missing>"},
        {path("src.dat"), path("nofolder/x.dat"), true, false, systemText(ENOENT), "<missing>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.destination.toStdString());
        QString error = "stale";
        // With overwrite false, an existing destination fails with EEXIST and is left alone. A
        // missing source or destination folder gives ENOENT, and success clears the error.
        EXPECT_EQ(CopyFileReport(c.source, c.destination, error, c.overwrite), c.ok);
        EXPECT_EQ(error, c.error);
        // The destination is looked up by file name in the temporary folder, so for nofolder/x.dat
        // it reads x.dat there, which must not exist.
        EXPECT_EQ(contents(QFileInfo(c.destination).fileName()), c.result);
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path("new.dat")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u); // a keyfile's copy stays private
}

TEST_F(FileProc, SamePlaceGoesByTheFileNotByHowItsPathIsWritten)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("D"));
    ASSERT_TRUE(QFile::link(path("D"), path("L")));
    put("D/keys.dat", "k");
    put("D/other.dat", "k");
    ASSERT_TRUE(QFile::link(path("D/keys.dat"), path("alias.dat")));
    const struct {
        QString a;
        QString b;
        bool same;
    } cases[] = {
        {path("D/keys.dat"), path("L/keys.dat"), true},
        {path("D/keys.dat"), path("D/../D/keys.dat"), true},
        {path("D/keys.dat"), path("alias.dat"), true},
        {path("D/new.dat"), path("L/new.dat"), true},     // neither there yet: same folder and name
        {path("D/keys.dat"), path("D/other.dat"), false}, // same bytes, another file
        {path("D/keys.dat"), path("L/new.dat"), false},
        {path("D/new.dat"), path("L/NEW.dat"), false},
        {path("D/new.dat"), path("missing/new.dat"), false},
    };
    // SamePlace must be symmetric, so each pair is checked both ways. Names compare
    // case-sensitively, and a missing folder makes two not-yet-existing files different.
    for (const auto& c : cases) {
        SCOPED_TRACE((c.a + " / " + c.b).toStdString());
        EXPECT_EQ(SamePlace(c.a, c.b), c.same);
        EXPECT_EQ(SamePlace(c.b, c.a), c.same);
    }
}

TEST_F(FileProc, SameFileContentComparesEveryByte)
{
    put("a.dat", QByteArray("key\0file", 8));
    put("b.dat", QByteArray("key\0file", 8));
    put("c.dat", QByteArray("key\0fild", 8));
    put("d.dat", QByteArray("key\0file!", 9));
    QString error = "stale";
    // Equal bytes with a NUL inside compare equal. A changed last byte or one extra byte makes
    // them differ, and neither difference sets an error.
    EXPECT_TRUE(SameFileContent(path("a.dat"), path("b.dat"), error));
    EXPECT_EQ(error, QString());
    EXPECT_FALSE(SameFileContent(path("a.dat"), path("c.dat"), error));
    EXPECT_FALSE(SameFileContent(path("a.dat"), path("d.dat"), error));
    EXPECT_EQ(error, QString());
    // An unreadable side gives false with ENOENT in the error, so a failure can be told apart from
    // a mismatch.
    EXPECT_FALSE(SameFileContent(path("a.dat"), path("missing.dat"), error));
    EXPECT_EQ(error, systemText(ENOENT));
}

TEST(DiskProc, TheFirstFixedDriveIsTheRoot)
{
    // On this platform FirstFixedDrive has to name the root folder.
    EXPECT_EQ(FirstFixedDrive(), QStringLiteral("/"));
    EXPECT_TRUE(QDir(FirstFixedDrive()).exists());
}

} // namespace
