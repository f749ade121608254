/*
 * Keeps settings as one small INI-style file per key path under the settings folder: a section
 * line naming the key, then name=value lines with line-breaking characters escaped. Setting a
 * value reads the file, replaces or appends the value's line and writes the whole file back
 * through writeFileAtomically. Reading finds the name case-insensitively and unescapes the rest of
 * its line. Reports are built from fixed English or German texts plus the system's error text.
 */
#include "support/Registry.h"

#include "support/AtomicFile.h"
#include "support/FileProc.h"
#include "support/Folder.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// Characters that would break the line structure are written as \xHH.
QString escaped(const QString& text)
{
    QString out;
    for (QChar c : text) {
        // For example "=" becomes \x3D and a line feed \x0A; rightJustified pads a single hex
        // digit to two.
        if (QStringLiteral("\\=\n\r;#[").contains(c))
            out += "\\x" + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
        else
            out += c;
    }
    return out;
}

QString unescaped(const QString& text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        bool ok = false;
        // Needs four characters from i on (backslash, x and two hex digits); i + 3 < size makes
        // sure the last of them exists.
        if (text[i] == u'\\' && i + 3 < text.size() && text[i + 1] == u'x') {
            // Non-hex digits make toInt fail, and the backslash is then kept as written.
            const int code = text.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                // Together with the loop's ++i, this moves past all four characters.
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The components of a key path; empty when the path is empty, would leave the settings
// folder or holds control characters.
QStringList keyComponents(const QString& keyPath)
{
    // Empty parts are dropped, so doubled, leading or trailing backslashes do not change the path.
    const QStringList parts = keyPath.split(u'\\', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        // These would reach outside the settings folder or add folder levels once the parts are
        // joined with "/".
        if (part == "." || part == ".." || part.contains(u'/'))
            return {};
        // A control character would break the file's section line.
        for (QChar c : part)
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                return {};
    }
    return parts;
}

// Makes every folder of path that is missing; 0 or the error code.
int makeFolders(const QString& folder)
{
    QString sofar;
    // Walks down from the root, making each level with mode 0700; EEXIST is accepted, but whatever
    // exists there must be a folder, else ENOTDIR.
    for (const QString& part : folder.split(u'/', Qt::SkipEmptyParts)) {
        sofar += "/" + part;
        const QByteArray name = QFile::encodeName(sofar);
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
            return errno;
        struct stat st {};
        if (::stat(name.constData(), &st) != 0)
            return errno;
        if (!S_ISDIR(st.st_mode))
            return ENOTDIR;
    }
    return 0;
}

struct KeyReport {
    const char* english;
    const char* german;
};
// Texts for the reports; the two success texts carry their leading 0 themselves.
constexpr KeyReport kUnableToCreate = {"Unable to create (or find) key.",
                                       "Nicht imstande, Schlüssel zu verursachen (oder finden)."};
constexpr KeyReport kNewKey = {"0 New key created.", "0 Neuer Schlüssel verursacht."};
constexpr KeyReport kKeyExists = {"0 Key already exists.", "0 Schlüssel besteht bereits."};

QString inLanguage(const KeyReport& r, int languageIndex)
{
    // Any index other than 1 gives English.
    return QString::fromUtf8(languageIndex == 1 ? r.german : r.english);
}

QString sectionLine(const QString& keyPath) { return "[" + keyPath + "]"; }

// Index of the value's line, or -1.
int valueLine(const QStringList& lines, const QString& valueName)
{
    // Matched against the name as stored, escaped; case-insensitive, so Name and name find the
    // same line. The section line starts with "[", which no escaped name does.
    const QString prefix = escaped(valueName) + "=";
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith(prefix, Qt::CaseInsensitive))
            return i;
    return -1;
}

} // namespace

QString RegistryKeyFilePath(RegistryRoot root, const QString& keyPath)
{
    const QStringList parts = keyComponents(keyPath);
    const QString base = ConfigHomePath();
    // Only the current-user root has files; any other root, an unusable key path or a missing home
    // gives no path.
    if (root != HKEY_CURRENT_USER || parts.isEmpty() || base.isEmpty())
        return {};
    // For example Software\Foo\Bar becomes Software/Foo/Bar.ini below the settings folder.
    return base + "/" + parts.join(u'/') + ".ini";
}

QString RegistrySetString(RegistryRoot root, const QString& keyPath, const QString& valueName,
                          const QString& value, int languageIndex)
{
    const QString file = RegistryKeyFilePath(root, keyPath);
    // The folder is everything before the last slash of the file path.
    int code = file.isEmpty() ? EINVAL : makeFolders(file.left(file.lastIndexOf(u'/')));
    struct stat st {};
    // Whether the file already existed decides which report text follows; anything but a regular
    // file at that name is refused as EISDIR.
    const bool existed = code == 0 && ::stat(QFile::encodeName(file).constData(), &st) == 0;
    if (existed && !S_ISREG(st.st_mode))
        code = EISDIR;
    // Failure report: the code, the unable-to-create text, two spaces, then the system's text for
    // the code.
    if (code != 0)
        return QString::number(code) + " " + inLanguage(kUnableToCreate, languageIndex) + "  "
               + SystemErrorText(code);

    const QString report = inLanguage(existed ? kKeyExists : kNewKey, languageIndex);
    QStringList lines;
    if (existed) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return report + "  " + f.errorString();
        lines = QString::fromUtf8(f.readAll()).split(u'\n');
        // The empty piece after the final line feed is dropped, so each rewrite adds no blank
        // line.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
    }
    // A new or empty file starts with its section line; the first line of an existing file is kept
    // as it is.
    if (lines.isEmpty())
        lines << sectionLine(keyPath);
    const QString entry = escaped(valueName) + "=" + escaped(value);
    // An existing value's line is replaced where it stands; a new value goes at the end.
    if (const int at = valueLine(lines, valueName); at >= 0)
        lines[at] = entry;
    else
        lines << entry;

    const QString error = writeFileAtomically(file, (lines.join(u'\n') + "\n").toUtf8());
    // On success, strerror(0), the system's text for no error, completes the report.
    return report + "  " + (error.isEmpty() ? SystemErrorText(0) : error);
}

std::optional<QString> RegistryGetString(RegistryRoot root, const QString& keyPath,
                                         const QString& valueName)
{
    QFile f(RegistryKeyFilePath(root, keyPath));
    // An unusable key path gives an empty file name, and nothing is opened.
    if (f.fileName().isEmpty() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    const int at = valueLine(lines, valueName);
    if (at < 0)
        return std::nullopt;
    // The value is everything after the first "="; since an "=" in the name is escaped, the first
    // one is the separator.
    return unescaped(lines[at].mid(lines[at].indexOf(u'=') + 1));
}
