#include "support/AtomicFile.h"

#include "support/AtomicFileFaults.h"
#include "support/FileProc.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

AtomicFileFaults gFaults;

ssize_t doWrite(int fd, const void* buf, size_t count)
{
    return gFaults.write ? gFaults.write(fd, buf, count) : ::write(fd, buf, count);
}
int doFsync(int fd) { return gFaults.fsync ? gFaults.fsync(fd) : ::fsync(fd); }
// A test's rename fault decides first; when it lets the call through, the system renames.
int doRename(const char* from, const char* to, unsigned int flags)
{
    if (gFaults.rename)
        if (const int r = gFaults.rename(from, to); r != 0)
            return r;
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

bool writeAll(int fd, const char* data, size_t size, int& err)
{
    while (size > 0) {
        const ssize_t n = doWrite(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            return false;
        }
        if (n == 0) { // no progress: the device takes no more
            err = ENOSPC;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// Best effort: makes the rename itself survive a crash.
void syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool identityOf(const QByteArray& path, FileIdentity& identity)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return false;
    identity = {st.st_dev, st.st_ino};
    return true;
}

// The file system cannot do this kind of rename; a plainer one serves.
bool renameUnsupported(int err) { return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP; }

} // namespace

void setAtomicFileFaults(const AtomicFileFaults& faults) { gFaults = faults; }

QString writeFileAtomically(const QString& path, const QByteArray& data, NewFileMode newFileMode,
                            AtLink atLink)
{
    StagedFile file;
    QString error = file.stage(path, data, newFileMode, atLink, Existing::Replace);
    if (error.isEmpty())
        error = file.commit();
    if (error.isEmpty())
        file.finish();
    return error;
}

StagedFile::~StagedFile() { finish(); }

StagedFile::StagedFile(StagedFile&& other) noexcept { *this = std::move(other); }

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept
{
    if (this != &other) {
        finish();
        state_ = std::exchange(other.state_, State::Empty);
        target_ = std::exchange(other.target_, {});
        temporary_ = std::exchange(other.temporary_, {});
        replacing_ = other.replacing_;
        written_ = other.written_;
    }
    return *this;
}

void StagedFile::reset()
{
    state_ = State::Empty;
    target_.clear();
    temporary_.clear();
    replacing_ = false;
    written_ = {};
}

QString StagedFile::stage(const QString& path, const QByteArray& data, NewFileMode newFileMode,
                          AtLink atLink, Existing existing)
{
    finish();
    if (path.isEmpty())
        return SystemErrorText(ENOENT);

    QString target = path;
    if (atLink == AtLink::Follow) {
        const QFileInfo info(path);
        if (info.isSymLink() && info.exists())
            target = info.canonicalFilePath();
    }
    const QByteArray targetName = QFile::encodeName(target);

    mode_t mode = newFileMode == NewFileMode::Private ? 0600 : (0666 & ~currentUmask());
    bool replacing = false;
    struct stat st {};
    if (::lstat(targetName.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return SystemErrorText(EISDIR);
        if (S_ISLNK(st.st_mode)) {
            // Only the link is replaced; still, a link to a folder or a device stands for
            // something that is not a file (as /dev/stdout does), so it is left alone.
            struct stat linked {};
            if (::stat(targetName.constData(), &linked) == 0 && !S_ISREG(linked.st_mode))
                return SystemErrorText(S_ISDIR(linked.st_mode) ? EISDIR : EINVAL);
        } else if (S_ISREG(st.st_mode)) {
            mode = st.st_mode & 07777;
        } else {
            return SystemErrorText(EINVAL);
        }
        if (existing == Existing::Keep)
            return SystemErrorText(EEXIST);
        replacing = true;
    } else if (errno != ENOENT) {
        return SystemErrorText(errno);
    }

    const QByteArray folder = folderOf(targetName);
    const long longestName = ::pathconf(folder.constData(), _PC_NAME_MAX);
    if (targetName.size() - targetName.lastIndexOf('/') - 1
        > (longestName > 0 ? longestName : NAME_MAX))
        return SystemErrorText(ENAMETOOLONG);

    // Short and fixed, so that a target name as long as the folder allows still has one.
    QByteArray tempName = folder + "/.velmora-XXXXXX";
    const int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0)
        return SystemErrorText(errno);

    int err = 0;
    bool ok = true;
    if (::fchmod(fd, mode) != 0) {
        err = errno;
        ok = false;
    }
    ok = ok && writeAll(fd, data.constData(), size_t(data.size()), err);
    if (ok && doFsync(fd) != 0) {
        err = errno;
        ok = false;
    }
    struct stat written {};
    if (ok && ::fstat(fd, &written) != 0) {
        err = errno;
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(tempName.constData());
        return SystemErrorText(err);
    }
    state_ = State::Staged;
    target_ = targetName;
    temporary_ = tempName;
    replacing_ = replacing;
    written_ = {written.st_dev, written.st_ino};
    return {};
}

QString StagedFile::commit()
{
    if (state_ != State::Staged)
        return SystemErrorText(EINVAL);
    const char* from = temporary_.constData();
    const char* to = target_.constData();
    int err = 0;
    if (replacing_) {
        // Swapped in one step, so the old file stays whole under the temporary name until
        // it is let go, and can be swapped back.
        if (doRename(from, to, RENAME_EXCHANGE) == 0) {
            struct stat old {};
            if (::lstat(from, &old) == 0 && S_ISDIR(old.st_mode)) {
                // A folder took the file's place meanwhile: it goes back untouched.
                ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE);
                err = EISDIR;
            } else {
                state_ = State::Exchanged;
                return {};
            }
        } else if (renameUnsupported(errno)) {
            if (doRename(from, to, 0) == 0) {
                state_ = State::ReplacedForGood;
                return {};
            }
            err = errno;
        } else if (errno == ENOENT && ::access(from, F_OK) == 0) {
            replacing_ = false; // the old file went meanwhile: this one is new after all
            return commit();
        } else {
            err = errno;
        }
    } else {
        // Never over a file that appeared since staging, one of this run's own included
        // (two names that a case-blind folder takes as one).
        if (doRename(from, to, RENAME_NOREPLACE) == 0) {
            state_ = State::Created;
            return {};
        }
        err = errno;
        if (renameUnsupported(err)) {
            if (::link(from, to) == 0) {
                ::unlink(from);
                state_ = State::Created;
                return {};
            }
            err = errno;
            struct stat st {};
            if (err != EEXIST && ::lstat(to, &st) != 0 && doRename(from, to, 0) == 0) {
                state_ = State::Created;
                return {};
            }
        }
    }
    ::unlink(from);
    reset();
    return SystemErrorText(err ? err : EIO);
}

void StagedFile::undo()
{
    FileIdentity there;
    const bool stillOurs = identityOf(target_, there) && there == written_;
    if (state_ == State::Exchanged && stillOurs) {
        if (::renameat2(AT_FDCWD, temporary_.constData(), AT_FDCWD, target_.constData(),
                        RENAME_EXCHANGE)
            == 0)
            ::unlink(temporary_.constData());
    } else if (state_ == State::Created && stillOurs) {
        ::unlink(target_.constData());
    } else if (state_ == State::Staged) {
        ::unlink(temporary_.constData());
    }
    // A target replaced by someone else meanwhile is theirs; the old file then stays under
    // its temporary name rather than being lost.
    if (state_ != State::Empty)
        syncFolder(folderOf(target_));
    reset();
}

void StagedFile::finish()
{
    if (state_ == State::Staged || state_ == State::Exchanged)
        ::unlink(temporary_.constData());
    if (state_ != State::Empty && state_ != State::Staged)
        syncFolder(folderOf(target_));
    reset();
}
