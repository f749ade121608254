#include "support/AtomicFile.h"

#include "support/AtomicFileFaults.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

AtomicFileFaults gFaults;

ssize_t doWrite(int fd, const void* buf, size_t count)
{
    return gFaults.write ? gFaults.write(fd, buf, count) : ::write(fd, buf, count);
}
int doFsync(int fd) { return gFaults.fsync ? gFaults.fsync(fd) : ::fsync(fd); }
int doRename(const char* from, const char* to)
{
    return gFaults.rename ? gFaults.rename(from, to) : ::rename(from, to);
}

QString systemText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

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

// Best effort: makes the rename itself survive a crash.
void syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

void setAtomicFileFaults(const AtomicFileFaults& faults) { gFaults = faults; }

QString writeFileAtomically(const QString& path, const QByteArray& data, NewFileMode newFileMode)
{
    if (path.isEmpty())
        return systemText(ENOENT);

    // A link is followed, so the file it points to is replaced and the link stays.
    QFileInfo info(path);
    const QString target = info.isSymLink() && info.exists() ? info.canonicalFilePath() : path;
    const QByteArray targetName = QFile::encodeName(target);

    mode_t mode;
    struct stat st {};
    if (::stat(targetName.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return systemText(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        mode = st.st_mode & 07777;
    } else if (errno == ENOENT) {
        mode = newFileMode == NewFileMode::Private ? 0600 : (0666 & ~currentUmask());
    } else {
        return systemText(errno);
    }

    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    QByteArray tempName = folder + "/." + QFile::encodeName(QFileInfo(target).fileName())
                          + ".XXXXXX";
    const int fd = ::mkstemp(tempName.data());
    if (fd < 0)
        return systemText(errno);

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
    if (::close(fd) != 0 && ok) {
        err = errno;
        ok = false;
    }
    if (ok && doRename(tempName.constData(), targetName.constData()) != 0) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(tempName.constData());
        return systemText(err);
    }
    syncFolder(folder);
    return {};
}
