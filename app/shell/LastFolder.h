#pragma once
// The folder each kind of file dialog used last, kept in the settings so the next
// dialog of that kind opens there, also after a restart.
#include <QString>

enum class FolderKind { Attach, SaveAttachment, TextFile, Keyfile };

// The folder the last dialog of this kind ended in; empty when there is none (or it is
// gone), and the dialog opens in the current folder.
QString LastFolder(FolderKind kind);

// Keeps the folder of a chosen file for the next dialog of this kind.
void RememberFolder(FolderKind kind, const QString& chosenPath);
