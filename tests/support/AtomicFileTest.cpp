/*
 * Tests writeFileAtomically and StagedFile against real files in a fresh QTemporaryDir per test.
 * The checks cover contents, permission bits, symbolic-link handling, and that no temporary file
 * is ever left in the folder. Failures are compared as the C library's strerror text, so each case
 * names the errno it expects. The low-level write, fsync and rename calls can be swapped for the
 * failing stubs below through setAtomicFileFaults, and TearDown clears them so one test's faults
 * never reach the next. StagedFile tests follow the order stage, commit, then undo or finish.
 */
#include "support/AtomicFile.h"
#include "support/AtomicFileFaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads the whole file. A file that cannot be opened yields a marker text instead of empty bytes,
// so a missing file never compares equal to expected empty contents.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Writes the file directly with Qt so that setup does not depend on the code under test.
void writePlain(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(data), data.size());
}

// Returns only the permission, set-id and sticky bits. st_mode also holds file-type bits, which
// would spoil comparisons with values such as 0640.
mode_t modeOf(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    return st.st_mode & 07777;
}

// Error results are compared against this: the C library's message for the errno, decoded from the
// local 8-bit encoding.
QString systemText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

class AtomicFile : public ::testing::Test {
protected:
    void TearDown() override { setAtomicFileFaults({}); }
    QString path(const char* name) const { return dir.filePath(name); }
    QStringList folderEntries() const
    {
        // Hidden entries are listed too, so a leftover dot-named temporary file would still make
        // the listing differ.
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QTemporaryDir dir;
};

TEST_F(AtomicFile, CreatesAndReplacesWholeFiles)
{
    QByteArray binary;
    // char(i * 7) wraps modulo 256, and since 7 shares no factor with 256, every byte value
    // appears, 0 included.
    for (int i = 0; i < 3000; ++i)
        binary.append(char(i * 7));
    // Order matters here: the empty and two-byte writes follow longer contents, so a replacement
    // that did not truncate would fail the read-back.
    const QByteArray contents[] = {QByteArray("first"), QByteArray(), binary, QByteArray("\r\n")};
    for (const QByteArray& data : contents) {
        EXPECT_EQ(writeFileAtomically(path("target.dat"), data), QString());
        EXPECT_EQ(readAll(path("target.dat")), data);
    }
    // Only the target remains; none of the four writes left a temporary file.
    EXPECT_EQ(folderEntries(), QStringList{"target.dat"});
}

TEST_F(AtomicFile, KeepsTheOldFilesPermissions)
{
    writePlain(path("kept.dat"), "old");
    ASSERT_EQ(::chmod(QFile::encodeName(path("kept.dat")).constData(), 0640), 0);
    // NewFileMode::Private is requested but must not apply, because the existing file keeps its
    // 0640.
    EXPECT_EQ(writeFileAtomically(path("kept.dat"), "new", NewFileMode::Private), QString());
    EXPECT_EQ(modeOf(path("kept.dat")), mode_t(0640));
}

TEST_F(AtomicFile, NewFilesGetTheRequestedMode)
{
    // The umask is fixed at 022 so that 0644 is predictable for the default mode. The old mask is
    // restored straight after the writes, since the umask is process-wide.
    const mode_t mask = ::umask(022);
    EXPECT_EQ(writeFileAtomically(path("private.dat"), "k", NewFileMode::Private), QString());
    EXPECT_EQ(writeFileAtomically(path("default.dat"), "k"), QString());
    ::umask(mask);
    EXPECT_EQ(modeOf(path("private.dat")), mode_t(0600));
    EXPECT_EQ(modeOf(path("default.dat")), mode_t(0644));
}

TEST_F(AtomicFile, WritingThroughALinkReplacesTheLinkedFile)
{
    writePlain(path("real.dat"), "old");
    ASSERT_TRUE(QFile::link(path("real.dat"), path("link.dat")));
    // Without AtLink::Replace the write follows the link: the link itself stays and the file it
    // names gets the new bytes.
    EXPECT_EQ(writeFileAtomically(path("link.dat"), "new"), QString());
    EXPECT_TRUE(QFileInfo(path("link.dat")).isSymLink());
    EXPECT_EQ(readAll(path("real.dat")), QByteArray("new"));
}

TEST_F(AtomicFile, ReplacingALinkNeverWritesWhereItPoints)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    const struct {
        const char* name;
        QString pointsTo;
        QString error; // empty: the link is replaced by the new file
    } cases[] = {
        {"link to a file", path("victim.dat"), {}},
        {"link to nothing", path("missing.dat"), {}},
        {"link to a folder", path("folder"), systemText(EISDIR)},
        {"link to a device", "/dev/null", systemText(EINVAL)},
    };
    // Each case starts from a fresh victim file and a fresh link. QFile::remove deletes whatever
    // link or regular file the previous case left at link.dat, not its target.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writePlain(path("victim.dat"), "victim");
        QFile::remove(path("link.dat"));
        ASSERT_TRUE(QFile::link(c.pointsTo, path("link.dat")));
        // With AtLink::Replace, the link is swapped for a regular file when it names a file or
        // nothing. For a folder or a device the call fails and the link stays.
        EXPECT_EQ(
            writeFileAtomically(path("link.dat"), "new", NewFileMode::Default, AtLink::Replace),
            c.error);
        EXPECT_EQ(readAll(path("victim.dat")), QByteArray("victim"));
        EXPECT_EQ(QFileInfo(path("link.dat")).isSymLink(), !c.error.isEmpty());
        if (c.error.isEmpty()) {
            EXPECT_EQ(readAll(path("link.dat")), QByteArray("new"));
        }
        // A dangling link must never be followed into creating the file it names.
        EXPECT_FALSE(QFileInfo::exists(path("missing.dat")));
    }
}

TEST_F(AtomicFile, NamesUpToTheFoldersLongestAreWritten)
{
    // Lengths just below and at 255, the usual per-name limit, must succeed. Each file is removed
    // so that the final listing reflects only the 256 case.
    for (const int length : {249, 255}) {
        SCOPED_TRACE(length);
        const QString name = dir.filePath(QString(length, u'n'));
        EXPECT_EQ(writeFileAtomically(name, "long"), QString());
        EXPECT_EQ(readAll(name), QByteArray("long"));
        QFile::remove(name);
    }
    // One character over the limit fails with ENAMETOOLONG and, as the listing below shows, leaves
    // nothing behind.
    EXPECT_EQ(writeFileAtomically(dir.filePath(QString(256, u'n')), "long"),
              systemText(ENAMETOOLONG));
    EXPECT_EQ(folderEntries(), QStringList());
}

TEST_F(AtomicFile, StagedFilesAppearOnlyWhenPutInPlaceAndCanBeTakenBack)
{
    writePlain(path("old.dat"), "old");
    StagedFile replacing, created;
    ASSERT_EQ(replacing.stage(path("old.dat"), "new", NewFileMode::Default, AtLink::Replace,
                              Existing::Replace),
              QString());
    // Existing::Keep requires the name to be free, while Existing::Replace above may take the
    // place of old.dat.
    ASSERT_EQ(created.stage(path("new.dat"), "created", NewFileMode::Default, AtLink::Replace,
                            Existing::Keep),
              QString());
    // Staging alone changes nothing visible at either target until commit.
    EXPECT_EQ(readAll(path("old.dat")), QByteArray("old"));
    EXPECT_FALSE(QFileInfo::exists(path("new.dat")));

    // Commit puts each staged file in place. Undo, called here in reverse order of commit, brings
    // back old.dat's old bytes and removes new.dat.
    ASSERT_EQ(replacing.commit(), QString());
    ASSERT_EQ(created.commit(), QString());
    EXPECT_EQ(readAll(path("old.dat")), QByteArray("new"));
    EXPECT_EQ(readAll(path("new.dat")), QByteArray("created"));
    created.undo();
    replacing.undo();
    EXPECT_EQ(folderEntries(), QStringList{"old.dat"});
    EXPECT_EQ(readAll(path("old.dat")), QByteArray("old"));

    // Kept this time: the old file is let go, and nothing else stays.
    ASSERT_EQ(replacing.stage(path("old.dat"), "new", NewFileMode::Default, AtLink::Replace,
                              Existing::Replace),
              QString());
    ASSERT_EQ(replacing.commit(), QString());
    // Calling finish after commit drops what undo would need, so no copy of the old contents stays
    // in the folder.
    replacing.finish();
    EXPECT_EQ(folderEntries(), QStringList{"old.dat"});
    EXPECT_EQ(readAll(path("old.dat")), QByteArray("new"));

    // Staged and dropped: nothing of it stays.
    {
        // A StagedFile destroyed without commit removes its staged data, as the listing after the
        // block shows.
        StagedFile dropped;
        ASSERT_EQ(dropped.stage(path("dropped.dat"), "x", NewFileMode::Default, AtLink::Replace,
                                Existing::Keep),
                  QString());
    }
    EXPECT_EQ(folderEntries(), QStringList{"old.dat"});
}

TEST_F(AtomicFile, ANewFileNeverReplacesOneThatAppearedMeanwhile)
{
    writePlain(path("there.dat"), "there");
    StagedFile file;
    // Existing::Keep refuses at stage time when the name is already taken, reporting EEXIST.
    EXPECT_EQ(
        file.stage(path("there.dat"), "new", NewFileMode::Default, AtLink::Replace, Existing::Keep),
        systemText(EEXIST));

    // Two files staged for one free name, as a folder blind to case sees "A" and "a": the
    // first takes it, the second is refused and leaves nothing behind.
    StagedFile first, second;
    ASSERT_EQ(first.stage(path("free.dat"), "first", NewFileMode::Default, AtLink::Replace,
                          Existing::Replace),
              QString());
    ASSERT_EQ(second.stage(path("free.dat"), "second", NewFileMode::Default, AtLink::Replace,
                           Existing::Replace),
              QString());
    EXPECT_EQ(first.commit(), QString());
    // Both stages saw free.dat missing. Once the first commit creates it, the second commit is
    // refused with EEXIST instead of overwriting, even with Existing::Replace.
    EXPECT_EQ(second.commit(), systemText(EEXIST));
    first.finish();
    EXPECT_EQ(readAll(path("free.dat")), QByteArray("first"));
    EXPECT_EQ(readAll(path("there.dat")), QByteArray("there"));
    // The refused second commit leaves no file behind, so only the two named files are listed.
    EXPECT_EQ(folderEntries(), (QStringList{"free.dat", "there.dat"}));
}

// Injected failures of the low-level calls, as a full disk or a failing device gives them.
int gWriteCalls = 0;
// Each stub has the signature of write, fsync or rename and fails with the errno the test expects
// back.
ssize_t failingWrite(int, const void*, size_t)
{
    errno = ENOSPC;
    return -1;
}
// Counts its calls in gWriteCalls, which is reset per case. The first call really writes half the
// buffer (5000 of the 10000 bytes below) and every later call fails, so the temporary file holds
// partial data when the write is abandoned.
ssize_t shortThenFull(int fd, const void* buf, size_t count)
{
    if (gWriteCalls++ == 0)
        return ::write(fd, buf, count / 2);
    errno = ENOSPC;
    return -1;
}
// Returns 0 without setting errno; the cases expect a write that makes no progress to be reported
// as ENOSPC.
ssize_t noProgress(int, const void*, size_t) { return 0; }
int failingFsync(int)
{
    errno = EIO;
    return -1;
}
int failingRename(const char*, const char*)
{
    errno = EXDEV;
    return -1;
}

TEST_F(AtomicFile, AFailedWriteLeavesTheOldFileByteForByte)
{
    // Each case fills one slot of AtomicFileFaults, in the order write, fsync, rename, and expects
    // a null slot to inject nothing.
    const struct {
        const char* name;
        AtomicFileFaults faults;
        int err;
    } cases[] = {
        {"disk full", {failingWrite, nullptr, nullptr}, ENOSPC},
        {"short write, then full", {shortThenFull, nullptr, nullptr}, ENOSPC},
        {"write makes no progress", {noProgress, nullptr, nullptr}, ENOSPC},
        {"flush fails", {nullptr, failingFsync, nullptr}, EIO},
        {"rename fails", {nullptr, nullptr, failingRename}, EXDEV},
    };
    // 31 bytes with a NUL after the first 20. The explicit length keeps the part after the NUL, so
    // the byte-for-byte check covers it.
    const QByteArray old("old keyfile contents\0with a NUL", 31);
    QByteArray fresh(10000, 'n');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writePlain(path("keep.dat"), old);
        gWriteCalls = 0;
        setAtomicFileFaults(c.faults);
        EXPECT_EQ(writeFileAtomically(path("keep.dat"), fresh), systemText(c.err));
        // Faults are cleared before the read-back so that the checks use the real calls.
        setAtomicFileFaults({});
        EXPECT_EQ(readAll(path("keep.dat")), old);
        EXPECT_EQ(folderEntries(), QStringList{"keep.dat"}); // no temporary file left
    }
}

TEST_F(AtomicFile, ReportsTargetsThatCannotBeWritten)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    const struct {
        QString target;
        int err;
    } cases[] = {
        {path("missing-folder/file.dat"), ENOENT},
        {path("sub"), EISDIR},
        {QString(), ENOENT},
    };
    // An empty target is expected to fail as a missing file (ENOENT), and a folder to fail as
    // EISDIR without being touched.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        EXPECT_EQ(writeFileAtomically(c.target, "data"), systemText(c.err));
    }
    EXPECT_TRUE(QFileInfo(path("sub")).isDir());
    EXPECT_EQ(folderEntries(), QStringList{"sub"});
}

} // namespace
