#include "cli/Terminal.h"

#include "support/FileProc.h"
#include "support/Wipe.h"

#include <QFile>

#include <algorithm>
#include <utility>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Bytes of standard input read past the master key line when the key came on standard
// input as well: they are the start of the input.
QByteArray StandardInputAhead;

// A bigger buffer holding the first used bytes of bytes; the old one is overwritten, as
// the input may be a message's plaintext.
void Grow(QByteArray& bytes, qsizetype used, qsizetype capacity)
{
    QByteArray bigger(capacity, Qt::Uninitialized);
    if (used > 0)
        std::memcpy(bigger.data(), bytes.constData(), size_t(used));
    wipe(bytes);
    bytes = std::move(bigger);
}

// Reads fd to its end or past limit bytes, in large blocks straight into bytes after what
// it holds already: a file's known size at once, else doubling, so the time stays linear
// in the input. errno of a failure, else 0.
int ReadAll(int fd, qsizetype limit, QByteArray& bytes)
{
    constexpr qsizetype FirstBlock = 1 << 20;
    qsizetype used = bytes.size();
    qsizetype capacity = used + FirstBlock;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const off_t at = ::lseek(fd, 0, SEEK_CUR);
        if (at >= 0 && st.st_size >= at)
            capacity = used + qsizetype(st.st_size - at) + 1; // + 1 to see the end
    }
    Grow(bytes, used, std::clamp(capacity, used + 1, std::max(used, limit) + 1));
    while (used <= limit) {
        if (used == bytes.size())
            Grow(bytes, used, std::min(2 * used, limit + 1));
        const ssize_t n = ::read(fd, bytes.data() + used, size_t(bytes.size() - used));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int err = errno;
            wipe(bytes);
            return err;
        }
        if (n == 0)
            break;
        used += n;
    }
    bytes.truncate(std::min(used, limit + 1));
    return 0;
}

// Reads one line of at most LongestKeyLine bytes from fd, in blocks. What was read past
// the line break is left in after. errno of a failure, else 0.
int ReadKeyLine(int fd, QByteArray& line, QByteArray& after, bool& tooLong)
{
    constexpr qsizetype Room = LongestKeyLine + 2; // the key, CR and LF
    QByteArray block(Room, '\0');
    qsizetype used = 0;
    qsizetype lineBreak = -1;
    while (used < Room && lineBreak < 0) {
        const ssize_t n = ::read(fd, block.data() + used, size_t(Room - used));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int err = errno;
            wipe(block);
            return err;
        }
        if (n == 0)
            break;
        if (const void* lf = std::memchr(block.constData() + used, '\n', size_t(n)))
            lineBreak = static_cast<const char*>(lf) - block.constData();
        used += n;
    }
    const qsizetype end = lineBreak < 0 ? used : lineBreak;
    line = block.left(end);
    if (line.endsWith('\r'))
        line.chop(1);
    tooLong = line.size() > LongestKeyLine;
    if (lineBreak >= 0)
        after = block.mid(lineBreak + 1, used - lineBreak - 1);
    wipe(block);
    return 0;
}

bool SameOpenStream(int fd, int other)
{
    struct stat a {};
    struct stat b {};
    return fd == other
           || (::fstat(fd, &a) == 0 && ::fstat(other, &b) == 0 && a.st_dev == b.st_dev
               && a.st_ino == b.st_ino);
}

// Gives back what was read past the key line: a file is wound back; standard input keeps
// it for the input; anything else is nobody's and is overwritten.
void LeaveForNextReader(int fd, QByteArray& after)
{
    if (after.isEmpty())
        return;
    if (::lseek(fd, -off_t(after.size()), SEEK_CUR) < 0 && SameOpenStream(fd, STDIN_FILENO))
        StandardInputAhead += after;
    wipe(after);
}

// The terminal's settings while echo is off, restored also when a signal ends the prompt.
int TerminalFd = -1;
struct termios SavedTerminal;

void RestoreTerminal()
{
    if (TerminalFd >= 0)
        ::tcsetattr(TerminalFd, TCSAFLUSH, &SavedTerminal);
}

extern "C" void RestoreTerminalAndRaise(int sig)
{
    RestoreTerminal();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

QString AskOnTerminal(const QString& prompt, QByteArray& typed, bool& noTerminal, bool& tooLong)
{
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        noTerminal = true;
        return SystemErrorText(errno);
    }
    (void)WriteAll(fd, prompt.toUtf8()); // a prompt that cannot be shown still takes the key
    const bool isTerminal = ::tcgetattr(fd, &SavedTerminal) == 0;
    if (isTerminal) {
        TerminalFd = fd;
        std::signal(SIGINT, RestoreTerminalAndRaise);
        std::signal(SIGTERM, RestoreTerminalAndRaise);
        std::signal(SIGHUP, RestoreTerminalAndRaise);
        struct termios quiet = SavedTerminal;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    QByteArray after; // a terminal gives one line per read: nothing comes after it
    const int err = ReadKeyLine(fd, typed, after, tooLong);
    wipe(after);
    if (isTerminal) {
        RestoreTerminal();
        TerminalFd = -1;
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGHUP, SIG_DFL);
    }
    ::close(fd);
    return err ? SystemErrorText(err) : QString();
}

} // namespace

bool IsStandardStream(const QString& path) { return path.isEmpty() || path == u"-"; }

bool SetUpStandardStreams()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free descriptor is the closed one, as those below are open by now.
        const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened != fd) {
            if (opened >= 0)
                ::close(opened);
            return false;
        }
    }
    // A write past the file size limit fails with EFBIG instead of ending the program.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    return true;
}

QString ReadInput(const QString& path, qsizetype limit, QByteArray& bytes)
{
    bytes.clear();
    if (IsStandardStream(path)) {
        bytes = std::exchange(StandardInputAhead, {});
        const int err = ReadAll(STDIN_FILENO, limit, bytes);
        return err ? SystemErrorText(err) : QString();
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return SystemErrorText(errno);
    const int err = ReadAll(fd, limit, bytes);
    ::close(fd);
    return err ? SystemErrorText(err) : QString();
}

QString ReadRegularFile(const QString& path, qsizetype limit, QByteArray& bytes, bool& notRegular)
{
    bytes.clear();
    notRegular = false;
    // Opening a pipe without a writer waits, and so does a terminal: not with O_NONBLOCK.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return SystemErrorText(errno);
    struct stat st {};
    int err = ::fstat(fd, &st) == 0 ? 0 : errno;
    if (err == 0 && !S_ISREG(st.st_mode))
        notRegular = true;
    else if (err == 0)
        err = ReadAll(fd, limit, bytes);
    ::close(fd);
    return err ? SystemErrorText(err) : QString();
}

bool IsRegularFile(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

QString WriteStandardOutput(const QByteArray& bytes)
{
    const int err = WriteAll(STDOUT_FILENO, bytes);
    return err ? SystemErrorText(err) : QString();
}

QString ReadFirstLine(const QString& path, QString& text, bool& notRegular)
{
    QByteArray bytes;
    // A key line is short; a few kilobytes tell a key file from anything else.
    const QString error = ReadRegularFile(path, 64 * 1024, bytes, notRegular);
    if (!error.isEmpty() || notRegular)
        return error;
    const qsizetype end = bytes.indexOf('\n');
    QByteArray line = bytes.left(end < 0 ? bytes.size() : end);
    if (line.endsWith('\r'))
        line.chop(1);
    text = DecodeUserText(line);
    wipe(line);
    wipe(bytes);
    return {};
}

MasterKeyRead ReadMasterKey(int fd, const QString& prompt, QString& key)
{
    QByteArray typed;
    MasterKeyRead result;
    if (fd >= 0) {
        QByteArray after;
        const int err = ReadKeyLine(fd, typed, after, result.tooLong);
        LeaveForNextReader(fd, after);
        result.error = err ? SystemErrorText(err) : QString();
    } else {
        result.error = AskOnTerminal(prompt, typed, result.noTerminal, result.tooLong);
    }
    if (result.error.isEmpty() && !result.tooLong)
        key = DecodeUserText(typed);
    wipe(typed);
    return result;
}
