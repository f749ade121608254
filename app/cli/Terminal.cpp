#include "cli/Terminal.h"

#include "support/FileProc.h"
#include "support/Wipe.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Reads fd to its end or past limit bytes; errno of a failure, else 0.
int ReadAll(int fd, qsizetype limit, QByteArray& bytes)
{
    char buf[65536];
    while (bytes.size() <= limit) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        bytes.append(buf, n);
    }
    if (bytes.size() > limit + 1)
        bytes.truncate(limit + 1);
    return 0;
}

// Reads one line from fd, byte by byte so nothing after it is taken from the stream.
int ReadLine(int fd, QByteArray& line)
{
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0 || c == '\n')
            break;
        line.append(c);
    }
    if (line.endsWith('\r'))
        line.chop(1);
    return 0;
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

// Writes all of bytes, resuming after signals and short writes. Result: 0, or the errno.
int WriteTo(int fd, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        p += n;
        left -= n;
    }
    return 0;
}

QString AskOnTerminal(const QString& prompt, QByteArray& typed, bool& noTerminal)
{
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        noTerminal = true;
        return SystemErrorText(errno);
    }
    (void)WriteTo(fd, prompt.toUtf8()); // a prompt that cannot be shown still takes the key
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
    const int err = ReadLine(fd, typed);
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

QString SystemErrorText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

bool IsStandardStream(const QString& path) { return path.isEmpty() || path == u"-"; }

QString ReadInput(const QString& path, qsizetype limit, QByteArray& bytes)
{
    bytes.clear();
    if (IsStandardStream(path)) {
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

QString WriteStandardOutput(const QByteArray& bytes)
{
    const int err = WriteTo(STDOUT_FILENO, bytes);
    return err ? SystemErrorText(err) : QString();
}

QString ReadFirstLine(const QString& path, QString& text)
{
    QByteArray bytes;
    // A key line is short; a few kilobytes tell a key file from anything else.
    const QString error = ReadInput(path, 64 * 1024, bytes);
    if (!error.isEmpty())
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
        const int err = ReadLine(fd, typed);
        result.error = err ? SystemErrorText(err) : QString();
    } else {
        result.error = AskOnTerminal(prompt, typed, result.noTerminal);
    }
    if (result.error.isEmpty())
        key = DecodeUserText(typed);
    wipe(typed);
    return result;
}
