#pragma once
// The user's folders: application data ($XDG_DATA_HOME, by default ~/.local/share),
// the home folder, and the program's own folder inside application data.
#include <QByteArray>
#include <QString>

#include <cstdint>

// Special-folder numbers the program asks for.
constexpr int32_t CSIDL_APPDATA = 26;
constexpr int32_t CSIDL_LOCAL_APPDATA = 28;
constexpr int32_t CSIDL_PROFILE = 40;

// The folder's full path, or an empty string when it cannot be found or the number is
// not one of the above.
QString GetSpecialFolderPath(int32_t csidl);

// Where settings files live: $XDG_CONFIG_HOME, by default ~/.config; empty without a home.
QString ConfigHomePath();

// Where cached files live: $XDG_CACHE_HOME, by default ~/.cache; empty without a home.
QString CacheHomePath();

struct stat;
// The folder described is this user's own and nobody else may enter it.
bool IsPrivate(const struct stat& folder);
// The same for the folder at path, which must be absolute and not a link: only there can
// velmora keep what other users must neither read nor replace.
bool IsPrivateFolder(const QByteArray& path);
// Creates the folder and its missing parents, each open to the user alone; folders that
// exist stay as they are. Whether it worked is for IsPrivate(Folder) to judge.
void MakePrivateFolders(const QByteArray& folder);

// True when path is a folder that can be opened.
bool FolderExists(const QString& path);

// Full path of fileName in the folder folderName below the application-data folder
// (or below the root when there is none); the folder is created when missing.
QString AppDataFilePath(const QString& fileName, const QString& folderName);
