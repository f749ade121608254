#include "codec/ReceivedFileExportCleanup.h"

#include "support/Folder.h"
#include "text/ProgramText.h"

#include <QDir>

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Empties the open folder dir, descending depth levels, never through a link: entries are
// unlinked where they are, sub-folders opened relative to their parent with O_NOFOLLOW.
// Removing while reading may hide entries from the same pass, so passes repeat until one
// removes nothing.
void RemoveContents(int dir, int depth)
{
    alignas(dirent64) char entries[2048];
    for (int pass = 0; pass < 64; ++pass) {
        if (::lseek(dir, 0, SEEK_SET) != 0)
            return;
        bool removed = false;
        for (;;) {
            const ssize_t n = ::getdents64(dir, entries, sizeof entries);
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const dirent64*>(entries + at);
                at += e->d_reclen;
                const char* name = e->d_name;
                if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                    continue;
                if (::unlinkat(dir, name, 0) == 0) {
                    removed = true;
                    continue;
                }
                if (depth <= 0)
                    continue;
                const int sub = ::openat(dir, name,
                                         O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (sub < 0)
                    continue;
                RemoveContents(sub, depth - 1);
                ::close(sub);
                removed = ::unlinkat(dir, name, AT_REMOVEDIR) == 0 || removed;
            }
        }
        if (!removed)
            return;
    }
}

// An export folder holds slot folders, which hold a file and perhaps a temporary one.
constexpr int ExportDepth = 3;

// The folders to remove at the end, as plain bytes a signal handler can read.
constexpr int MaxFolders = 8;
struct Registered {
    char path[PATH_MAX];
    volatile sig_atomic_t used;
};
std::array<Registered, MaxFolders> folders{};

constexpr std::array<int, 4> EndingSignals = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
std::array<struct sigaction, EndingSignals.size()> previous{};

void RemoveRegisteredFolders()
{
    for (Registered& f : folders)
        if (f.used)
            RemoveFolderNow(f.path);
}

void OnEndingSignal(int sig)
{
    const int savedErrno = errno;
    RemoveRegisteredFolders();
    // Then the signal takes its course as it would have without this handler.
    for (size_t i = 0; i < EndingSignals.size(); ++i)
        if (EndingSignals[i] == sig)
            ::sigaction(sig, &previous[i], nullptr);
    ::raise(sig);
    errno = savedErrno;
}

void InstallHandlersOnce()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    std::atexit(RemoveRegisteredFolders);
    for (size_t i = 0; i < EndingSignals.size(); ++i) {
        struct sigaction current {};
        ::sigaction(EndingSignals[i], nullptr, &current);
        // A signal the user had ignored (nohup) stays ignored.
        if (current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = OnEndingSignal;
        sigemptyset(&action.sa_mask);
        for (int other : EndingSignals)
            sigaddset(&action.sa_mask, other);
        ::sigaction(EndingSignals[i], &action, &previous[i]);
    }
}

// Keeps the handlers from seeing a folder entry half written.
class SignalsHeld {
public:
    SignalsHeld()
    {
        sigset_t held;
        sigemptyset(&held);
        for (int sig : EndingSignals)
            sigaddset(&held, sig);
        pthread_sigmask(SIG_BLOCK, &held, &old_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t old_;
};

} // namespace

QStringList ExportBaseCandidates()
{
    QStringList bases;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && IsPrivateFolder(QFile::encodeName(runtime)))
        bases << runtime;
    const QString cache = CacheHomePath();
    if (!cache.isEmpty())
        bases << QDir(cache).filePath(QStringLiteral("velmora"));
    return bases;
}

QString ExportBase(QString& error)
{
    const QStringList bases = ExportBaseCandidates();
    for (const QString& base : bases) {
        const QByteArray path = QFile::encodeName(base);
        if (!IsPrivateFolder(path)) {
            MakePrivateFolders(path);
            // A folder of the user's own that others may read is closed to them.
            struct stat st {};
            if (::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode)
                && st.st_uid == ::getuid())
                ::chmod(path.constData(), 0700);
        }
        if (IsPrivateFolder(path))
            return base;
    }
    error = GetText(451).arg(bases.isEmpty() ? QStringLiteral("~/.cache") : bases.last());
    return {};
}

void RemoveOnExit(const QByteArray& folder)
{
    if (folder.size() >= PATH_MAX)
        return;
    InstallHandlersOnce();
    const SignalsHeld held;
    for (Registered& f : folders) {
        if (!f.used) {
            std::memcpy(f.path, folder.constData(), size_t(folder.size()) + 1);
            f.used = 1;
            return;
        }
    }
}

void ForgetOnExit(const QByteArray& folder)
{
    const SignalsHeld held;
    for (Registered& f : folders)
        if (f.used && folder == f.path)
            f.used = 0;
}

void RemoveFolderNow(const char* folder)
{
    const int dir = ::open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0)
        return;
    RemoveContents(dir, ExportDepth);
    ::close(dir);
    ::rmdir(folder);
}

void RemoveLeftoverExports(const QString& base)
{
    const int baseDir = ::open(QFile::encodeName(base).constData(),
                               O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (baseDir < 0)
        return;
    const QStringList names = QDir(base).entryList(
        {QLatin1String(ExportFolderPrefix) + QStringLiteral("??????")},
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QByteArray n = QFile::encodeName(name);
        const int dir = ::openat(baseDir, n.constData(),
                                 O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (dir < 0)
            continue;
        struct stat st {};
        // Another user's folder, or one whose program still runs, stays.
        if (::fstat(dir, &st) == 0 && st.st_uid == ::getuid()
            && ::flock(dir, LOCK_EX | LOCK_NB) == 0) {
            RemoveContents(dir, ExportDepth);
            ::unlinkat(baseDir, n.constData(), AT_REMOVEDIR);
        }
        ::close(dir);
    }
    ::close(baseDir);
}
