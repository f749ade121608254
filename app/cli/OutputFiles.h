#pragma once
// The files one run of velmora-cli writes (its output and received files), all or none:
// each is first written whole beside its place, and only when every one was written are
// they put in place together; a later failure takes them back, so a failed run leaves
// every file as it was. An existing file is replaced only with --force, a link only as a
// link (never what it points to), and never a file the run reads or writes twice.
#include "support/AtomicFile.h"

#include <QByteArray>
#include <QString>

#include <csignal>
#include <optional>
#include <vector>

class OutputFiles {
public:
    explicit OutputFiles(bool force) : force_(force) {}
    ~OutputFiles();
    OutputFiles(const OutputFiles&) = delete;
    OutputFiles& operator=(const OutputFiles&) = delete;

    // A file this run reads (its input, a key file, the keyfile): no output replaces it.
    void protect(const QString& path);
    // Standard input, output and error when they are files: replacing one would lose the
    // text written to it, or the input read from it.
    void protectStandardStreams();

    // The message refusing to write path, or "" when it may be written.
    QString refusal(const QString& path) const;
    // Writes data beside path, to be put in place by commit(); the failure's message, else "".
    QString stage(const QString& path, const QByteArray& data);
    // Puts every staged file in place, or, on a failure, none; its message, else "".
    QString commit();
    // Takes back what commit() put in place, after a later step failed.
    void undo();
    // The run succeeded: the replaced files are let go.
    void finish();

private:
    // Where a name leads: its folder and its name there, and the file found there if any.
    struct Place {
        FileIdentity folder;
        QByteArray name;
        bool exists = false;
        FileIdentity file;
        bool operator==(const Place& other) const
        {
            return (folder == other.folder && name == other.name)
                   || (exists && other.exists && file == other.file);
        }
    };
    static bool placeOf(const QString& path, Place& place);
    bool isProtected(const Place& place) const;

    // From the first staged file until all are in place or taken back, a signal that
    // ends the program waits, so it never leaves a staged copy or half a run behind.
    void holdSignals();
    void releaseSignals();

    bool force_;
    std::optional<sigset_t> signalsBefore_;
    std::vector<FileIdentity> protected_;
    std::vector<Place> protectedPlaces_;
    std::vector<Place> stagedPlaces_;
    std::vector<QString> stagedPaths_;
    std::vector<StagedFile> staged_;
};
