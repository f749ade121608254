/*
 * Keeps one folder per kind of file dialog as a string value under the user's settings key.
 * LastFolder reads it back only while it still names a folder, and RememberFolder stores the
 * folder part of a chosen file.
 */
#include "shell/LastFolder.h"

#include "support/Registry.h"
#include "text/Language.h"
#include "text/ProgramText.h"

#include <QFileInfo>

namespace {

// Each kind has its own value, so one kind of dialog never opens where another kind ended.
QString valueName(FolderKind kind)
{
    switch (kind) {
    case FolderKind::Attach: return QStringLiteral("LastFolderAttach");
    case FolderKind::SaveAttachment: return QStringLiteral("LastFolderSaveAttachment");
    case FolderKind::TextFile: return QStringLiteral("LastFolderText");
    case FolderKind::Keyfile: return QStringLiteral("LastFolderKeyfile");
    }
    return {};
}

} // namespace

QString LastFolder(FolderKind kind)
{
    const auto folder = RegistryGetString(HKEY_CURRENT_USER, SettingsKeyPath, valueName(kind));
    if (!folder || !QFileInfo(*folder).isDir())
        return {};
    return *folder;
}

void RememberFolder(FolderKind kind, const QString& chosenPath)
{
    if (chosenPath.isEmpty())
        return;
    // A failed write only means the next dialog opens in the current folder.
    (void)RegistrySetString(HKEY_CURRENT_USER, SettingsKeyPath, valueName(kind),
                            QFileInfo(chosenPath).absolutePath(), LanguageIndex);
}
