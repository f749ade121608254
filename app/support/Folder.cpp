/*
 * Finds the user's folders from the environment, taking only absolute values and falling back to
 * the password database for the home folder, and creates folders where callers need them.
 * AppDataFilePath joins these: the data folder (or the root when there is none), then the
 * program's folder, made with mkpath when missing.
 */
#include "support/Folder.h"

#include "support/DiskProc.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString homePath()
{
    const char* home = std::getenv("HOME");
    // A relative or empty HOME is ignored.
    if (home && home[0] == '/')
        return QFile::decodeName(home);
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        return QFile::decodeName(pw->pw_dir);
    return {};
}

// An XDG base folder: the variable when it holds an absolute path, else home + fallback.
QString xdgFolder(const char* variable, const char* belowHome)
{
    const char* value = std::getenv(variable);
    // A relative value is ignored, as the XDG base directory rules require.
    if (value && value[0] == '/')
        return QDir::cleanPath(QFile::decodeName(value));
    const QString home = homePath();
    // Without a home there is no folder at all, never a relative path.
    return home.isEmpty() ? QString() : QDir::cleanPath(home + "/" + belowHome);
}

QString joinPath(const QString& folder, const QString& name)
{
    // Avoids a double slash when folder is the root: "/" and "x" give "/x".
    return folder.endsWith(u'/') ? folder + name : folder + "/" + name;
}

} // namespace

QString GetSpecialFolderPath(int32_t csidl)
{
    switch (csidl) {
    case CSIDL_APPDATA:
    // Both data numbers map to the same folder.
    case CSIDL_LOCAL_APPDATA: return xdgFolder("XDG_DATA_HOME", ".local/share");
    case CSIDL_PROFILE: return homePath();
    default: return {};
    }
}

QString ConfigHomePath() { return xdgFolder("XDG_CONFIG_HOME", ".config"); }

QString CacheHomePath() { return xdgFolder("XDG_CACHE_HOME", ".cache"); }

bool IsPrivate(const struct stat& folder)
{
    // Owned by the effective user with no group or other bits at all: 0700 passes, 0750 does not.
    return S_ISDIR(folder.st_mode) && folder.st_uid == ::geteuid() && (folder.st_mode & 077) == 0;
}

void MakePrivateFolders(const QByteArray& folder)
{
    // Each prefix ending before a slash, and then the whole path, is made in turn: /a/b tries /a,
    // then /a/b. Errors are ignored and existing folders keep their mode.
    for (qsizetype end = 1; end <= folder.size(); ++end)
        if (end == folder.size() || folder[end] == '/')
            ::mkdir(folder.left(end).constData(), 0700);
}

bool IsPrivateFolder(const QByteArray& path)
{
    struct stat info {};
    // lstat judges a link itself rather than its target, and a link is no folder, so a link always
    // fails.
    return path.startsWith('/') && ::lstat(path.constData(), &info) == 0 && IsPrivate(info);
}

bool FolderExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    // Opening also checks access, so a folder the user cannot read counts as missing.
    DIR* dir = ::opendir(QFile::encodeName(path).constData());
    if (!dir)
        return false;
    ::closedir(dir);
    return true;
}

QString AppDataFilePath(const QString& fileName, const QString& folderName)
{
    QString base = GetSpecialFolderPath(CSIDL_APPDATA);
    if (base.isEmpty())
        base = FirstFixedDrive();
    const QString folder = joinPath(base, folderName);
    // On a fresh account the data folder itself may be missing too: make the whole path.
    if (!FolderExists(folder))
        QDir().mkpath(folder);
    return joinPath(folder, fileName);
}
