/*
 * Reads files whole through system calls so a failure keeps its errno, decodes text as UTF-8 with
 * a Windows-1252 fallback, and sends each whole-file write by path through writeFileAtomically.
 * Failures travel as strerror text (empty on success) or false, and readWhole's FileRead is the
 * one path every read takes. Existence and identity checks use stat on the encoded path, and
 * SamePlace compares device and inode pairs rather than spellings.
 */
#include "support/FileProc.h"

#include "support/AtomicFile.h"
#include "support/Cp1252.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Result of readWhole: the bytes, the errno of the first failure (0 on success, with bytes then
// empty) and the permission bits, which CopyFileReport uses to keep a private file private.
struct FileRead {
    QByteArray bytes;
    int err = 0;
    mode_t mode = 0;
};

// Reads a regular file whole through the system calls, so errors keep their errno.
FileRead readWhole(const QString& path)
{
    FileRead r;
    // O_CLOEXEC keeps the descriptor from passing into any process started while it is open.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        r.err = errno;
        return r;
    }
    struct stat st {};
    // A folder opens read-only but cannot be read as a file, so it is turned away as EISDIR; if
    // fstat itself fails, st stays zeroed, S_ISDIR is false and fstat's errno is kept.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        r.err = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        return r;
    }
    // Only the permission and special bits are kept: a mode of 0100600 becomes 0600.
    r.mode = st.st_mode & 07777;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal interrupted the read before any data arrived, so it is simply retried.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            r.err = errno;
            // Partial contents are dropped, so no caller works from half a file.
            r.bytes.clear();
            break;
        }
        // A read of 0 bytes is end of file.
        if (n == 0)
            break;
        r.bytes.append(buf, n);
    }
    ::close(fd);
    return r;
}

} // namespace

QString SystemErrorText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

bool FileExists(const QString& path)
{
    struct stat st {};
    // An empty path is false without a system call; stat follows links, so a link to a file
    // counts, while a folder never does.
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0
           && !S_ISDIR(st.st_mode);
}

QString ReadTextFile(const QString& path, QString* errorText)
{
    if (errorText)
        errorText->clear();
    const FileRead r = readWhole(path);
    if (r.err != 0) {
        if (errorText)
            *errorText = SystemErrorText(r.err);
        return {};
    }
    return DecodeUserText(r.bytes);
}

QString DecodeUserText(const QByteArray& bytes)
{
    static const QByteArray Bom("\xEF\xBB\xBF");
    // The byte-order mark is stripped only for the UTF-8 attempt.
    const QByteArray body = bytes.startsWith(Bom) ? bytes.mid(Bom.size()) : bytes;
    // Stateless makes an incomplete sequence at the end count as an error instead of being held
    // back for a later call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(body);
    if (!utf8.hasError())
        return text;
    // The fallback decodes the original bytes, mark included.
    return fromCp1252(bytes);
}

QString WriteUserTextFile(const QString& text, const QString& path)
{
    QString lines = text;
    // CR LF is replaced before lone CR, so a CR LF pair becomes one line feed rather than two.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\r', u'\n');
    // An empty text stays empty: no lone line break is written.
    if (!lines.isEmpty() && !lines.endsWith(u'\n'))
        lines += u'\n';
    // A link at the chosen name is replaced, never written through.
    return writeFileAtomically(path, lines.toUtf8(), NewFileMode::Default, AtLink::Replace);
}

QString WriteTextFile(const QString& text, const QString& path, bool plain, bool append)
{
    // Checked before anything is read or written, so a refused text touches no file.
    const int bad = firstNonCp1252(text);
    if (bad >= 0) {
        // Callers that show the refusal word it from the catalogue first; this one stands for
        // them where there is none, and is never an empty, "successful" text.
        return QStringLiteral("The text contains the character \u201C%1\u201D, which this "
                              "program cannot carry. Please replace or remove it.")
            .arg(CharacterForMessage(text, bad));
    }

    QByteArray data;
    if (append && FileExists(path)) {
        // The old contents and the new line are written together, so a failure
        // leaves the old file as it was.
        const FileRead old = readWhole(path);
        if (old.err != 0)
            return SystemErrorText(old.err);
        data = old.bytes;
    }
    const QByteArray line = toCp1252(text);
    // For a text abc this gives abc when plain and "abc" otherwise, each followed by CR LF.
    data += plain ? line : '"' + line + '"';
    data += "\r\n";
    return writeFileAtomically(path, data);
}

QString WriteFileBytes(const QByteArray& content, const QString& path)
{
    return writeFileAtomically(path, content);
}

bool CopyFileReport(const QString& sourcePath, const QString& destinationPath, QString& errorText,
                    bool overwrite)
{
    errorText.clear();
    // The source is read whole before the destination is looked at, so a read failure is reported
    // ahead of EEXIST.
    const FileRead source = readWhole(sourcePath);
    if (source.err != 0) {
        errorText = SystemErrorText(source.err);
        return false;
    }
    if (!overwrite && QFile::exists(destinationPath)) {
        errorText = SystemErrorText(EEXIST);
        return false;
    }
    // Any group or other permission bit gives Default; only a source with none of them, such as
    // 0600, gives Private.
    errorText = writeFileAtomically(destinationPath, source.bytes,
                                    (source.mode & 077) == 0 ? NewFileMode::Private
                                                             : NewFileMode::Default);
    return errorText.isEmpty();
}

namespace {

// Device and inode of what the path leads to after links, or nothing when stat fails.
std::optional<std::pair<dev_t, ino_t>> identity(const QString& path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return std::pair(st.st_dev, st.st_ino);
}

} // namespace

bool SamePlace(const QString& a, const QString& b)
{
    const auto fileA = identity(a), fileB = identity(b);
    // When at least one path exists, both must exist and be the same file; an existing path and a
    // missing one never match.
    if (fileA || fileB)
        return fileA == fileB;
    // Neither exists: the last names must match as text and the parent folders by identity, so
    // dir/x and link-to-dir/x match; both parents must exist.
    const QFileInfo infoA(a), infoB(b);
    if (infoA.fileName() != infoB.fileName())
        return false;
    const auto folderA = identity(infoA.path()), folderB = identity(infoB.path());
    return folderA && folderA == folderB;
}

bool SameFileContent(const QString& a, const QString& b, QString& errorText)
{
    errorText.clear();
    const FileRead first = readWhole(a);
    if (first.err != 0) {
        errorText = SystemErrorText(first.err);
        return false;
    }
    // A failure on a is reported before b is read.
    const FileRead second = readWhole(b);
    if (second.err != 0) {
        errorText = SystemErrorText(second.err);
        return false;
    }
    return first.bytes == second.bytes;
}

int WriteAll(int fd, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // write may take fewer bytes than asked; the loop moves on by what was taken.
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing would otherwise loop forever, so it ends as EIO.
        if (n <= 0)
            return n < 0 ? errno : EIO;
        p += n;
        left -= n;
    }
    return 0;
}
