#pragma once
// Whole-file replacement that never leaves a truncated or half-written file behind:
// the data goes to a temporary file in the target's folder, is flushed to disk and
// only then renamed over the target. On any failure the old file stays byte for byte.
// Several files can be staged first and put in place together (StagedFile), so that a
// run writing many files changes none of them when one fails.
#include <QByteArray>
#include <QString>

#include <sys/types.h>

enum class NewFileMode {
    Default, // read/write as the user's umask allows
    Private, // owner only (0600), for key material
};

// What a symbolic link standing at the target's name means.
enum class AtLink {
    // The file it points to is replaced and the link stays: the program's own files
    // (keyfile, settings), which the user may have linked elsewhere on purpose.
    Follow,
    // The link itself is replaced and what it points to is never written: files saved
    // for the user, whose names come from a message, a dialog or a command line.
    Replace,
};

// Whether a file that is already there may be replaced.
enum class Existing { Replace, Keep };

// Returns the system's description of the error, or an empty string on success.
// An existing target keeps its permissions; a new one gets newFileMode.
QString writeFileAtomically(const QString& path, const QByteArray& data,
                            NewFileMode newFileMode = NewFileMode::Default,
                            AtLink atLink = AtLink::Follow);

// A file's place on disk, to tell whether two names lead to the same file.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// One file written whole beside its target and put in place later. What it replaces is
// kept aside until the caller lets it go, so a put-in-place file can still be taken back.
// Each call returns the system's description of a failure, or an empty string.
class StagedFile {
public:
    StagedFile() = default;
    ~StagedFile(); // a staged file not put in place is removed
    StagedFile(StagedFile&& other) noexcept;
    StagedFile& operator=(StagedFile&& other) noexcept;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Writes data into a new temporary file in path's folder and flushes it. Refuses a
    // folder, a device or a pipe at path, a link to one (AtLink::Replace), an existing file
    // with Existing::Keep, and a name longer than the folder allows.
    QString stage(const QString& path, const QByteArray& data, NewFileMode newFileMode,
                  AtLink atLink, Existing existing);
    // Puts the staged file in place: over the file that was there when it was staged, or
    // as a new file, never over one that appeared meanwhile.
    QString commit();
    // After commit: the replaced file is back, or the created one is gone.
    void undo();
    // After commit: the replaced file is let go. Before: the staged copy is removed.
    void finish();

    // The name the file goes to (the link's target for AtLink::Follow).
    const QByteArray& target() const { return target_; }

private:
    enum class State { Empty, Staged, Created, Exchanged, ReplacedForGood };
    void reset();

    State state_ = State::Empty;
    QByteArray target_;
    QByteArray temporary_;
    bool replacing_ = false; // something stood at the target when staged
    FileIdentity written_;   // the staged file
};
