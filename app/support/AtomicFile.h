#pragma once
// Whole-file replacement that never leaves a truncated or half-written file behind:
// the data goes to a temporary file in the target's folder, is flushed to disk and
// only then renamed over the target. On any failure the old file stays byte for byte.
#include <QByteArray>
#include <QString>

enum class NewFileMode {
    Default, // read/write as the user's umask allows
    Private, // owner only (0600), for key material
};

// Returns the system's description of the error, or an empty string on success.
// An existing target keeps its permissions; a new one gets newFileMode.
QString writeFileAtomically(const QString& path, const QByteArray& data,
                            NewFileMode newFileMode = NewFileMode::Default);
