/*
 * Stages every output of a run as a copy beside its final name, then puts all copies in place in
 * one commit or takes them back. Before staging, refusal() checks a path against the files
 * recorded by protect() and protectStandardStreams(), and against paths already staged. Each is
 * compared as a Place: the folder's identity with the name, or the identity of the file found
 * there. The order is protect calls, stage for each file, commit, then finish on success or undo
 * after a later failure.
 */
#include "cli/OutputFiles.h"

#include "cli/CliCore.h"
#include "cli/Terminal.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int FileExistsText = 471;
constexpr int CannotWriteText = 472;
constexpr int ReadByThisRunText = 483;
constexpr int WrittenTwiceText = 484;
constexpr int NotRegularText = 485;

// The folder a name lies in, as stat needs it: "a.txt" gives ".", "/a" gives "/", and "x/y/z"
// gives "x/y".
QByteArray FolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

FileIdentity IdentityOf(const struct stat& st) { return {st.st_dev, st.st_ino}; }

} // namespace

OutputFiles::~OutputFiles()
{
    staged_.clear(); // staged copies not put in place are removed
    releaseSignals();
}

void OutputFiles::holdSignals()
{
    // Only the first call blocks and saves the mask, so releaseSignals restores the mask from
    // before the run. If sigprocmask fails, nothing is saved and nothing is held.
    if (signalsBefore_)
        return;
    sigset_t ending, before;
    sigemptyset(&ending);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2})
        sigaddset(&ending, sig);
    if (sigprocmask(SIG_BLOCK, &ending, &before) == 0)
        signalsBefore_ = before;
}

void OutputFiles::releaseSignals()
{
    if (signalsBefore_)
        sigprocmask(SIG_SETMASK, &*signalsBefore_, nullptr);
    signalsBefore_.reset();
}

bool OutputFiles::placeOf(const QString& path, Place& place)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // The folder is followed through links with stat, so two spellings of one folder compare
    // equal. The name is looked at with lstat, so a link is identified as itself, not as its
    // target.
    if (name.isEmpty() || ::stat(FolderOf(name).constData(), &st) != 0)
        return false;
    place.folder = IdentityOf(st);
    place.name = name.mid(name.lastIndexOf('/') + 1);
    place.exists = ::lstat(name.constData(), &st) == 0;
    if (place.exists)
        place.file = IdentityOf(st);
    return true;
}

void OutputFiles::protect(const QString& path)
{
    if (IsStandardStream(path))
        return;
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) == 0) // the file read, also when path is a link
        protected_.push_back(IdentityOf(st));
    if (Place place; placeOf(path, place)) // the name itself
        protectedPlaces_.push_back(place);
}

void OutputFiles::protectStandardStreams()
{
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
            protected_.push_back(IdentityOf(st));
    }
}

bool OutputFiles::isProtected(const Place& place) const
{
    for (const Place& p : protectedPlaces_)
        if (p == place)
            return true;
    if (place.exists)
        for (const FileIdentity& file : protected_)
            if (file == place.file)
                return true;
    return false;
}

QString OutputFiles::refusal(const QString& path) const
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) == 0) {
        // The checks run in this order: a folder; then anything that is not a regular file or a
        // link to one; then a link to a protected file, which even --force does not pass; then any
        // existing name without --force.
        if (S_ISDIR(st.st_mode))
            return CoreText(CannotWriteText).arg(path, SystemErrorText(EISDIR));
        struct stat linked {};
        const bool link = S_ISLNK(st.st_mode) && ::stat(name.constData(), &linked) == 0;
        if ((!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) || (link && !S_ISREG(linked.st_mode)))
            return CoreText(NotRegularText).arg(path);
        // Only the link would be replaced; still, a link to this run's own input or output
        // (/dev/stdout, a link to the mail) is a mistake, never a place to save to.
        if (link)
            for (const FileIdentity& file : protected_)
                if (file == IdentityOf(linked))
                    return CoreText(ReadByThisRunText).arg(path);
        if (!force_)
            return CoreText(FileExistsText).arg(path);
    }
    Place place;
    if (!placeOf(path, place))
        return {}; // a missing folder: writing says so
    if (isProtected(place))
        return CoreText(ReadByThisRunText).arg(path);
    // Catches the same output named twice, such as "out" and "./out", which give one folder
    // identity and one name.
    for (const Place& p : stagedPlaces_)
        if (p == place)
            return CoreText(WrittenTwiceText).arg(path);
    return {};
}

QString OutputFiles::stage(const QString& path, const QByteArray& data)
{
    if (const QString refused = refusal(path); !refused.isEmpty())
        return refused;
    // Held before the copy is written, so an ending signal cannot leave the copy behind.
    holdSignals();
    StagedFile file;
    const QString error = file.stage(path, data, NewFileMode::Default, AtLink::Replace,
                                     force_ ? Existing::Replace : Existing::Keep);
    if (!error.isEmpty())
        return CoreText(CannotWriteText).arg(path, error);
    Place place;
    placeOf(path, place);
    stagedPlaces_.push_back(place);
    stagedPaths_.push_back(path);
    staged_.push_back(std::move(file));
    return {};
}

QString OutputFiles::commit()
{
    for (size_t i = 0; i < staged_.size(); ++i) {
        const QString error = staged_[i].commit();
        if (error.isEmpty())
            continue;
        // A name that was free when staged but is taken now: in a folder that does not
        // tell capitals from small letters, by one of this run's own files.
        QString message = CoreText(CannotWriteText).arg(stagedPaths_[i], error);
        if (error == SystemErrorText(EEXIST)) {
            message = CoreText(FileExistsText).arg(stagedPaths_[i]);
            const Place& place = stagedPlaces_[i];
            // Only files before i can have taken the name, as only they are in place already.
            for (size_t j = 0; j < i; ++j)
                if (stagedPlaces_[j].folder == place.folder
                    && QString::fromLocal8Bit(stagedPlaces_[j].name)
                               .compare(QString::fromLocal8Bit(place.name), Qt::CaseInsensitive)
                           == 0)
                    message = CoreText(WrittenTwiceText).arg(stagedPaths_[i]);
        }
        // With three staged files and the second failing, the second's and third's copies are
        // dropped here, and undo() takes back the first, which was already in place.
        staged_.erase(staged_.begin() + qsizetype(i), staged_.end()); // removes their copies
        undo();
        return message;
    }
    return {};
}

void OutputFiles::undo()
{
    // Files are taken back in the reverse order of commit.
    for (auto file = staged_.rbegin(); file != staged_.rend(); ++file)
        file->undo();
    staged_.clear();
    stagedPlaces_.clear();
    stagedPaths_.clear();
    releaseSignals();
}

void OutputFiles::finish()
{
    for (StagedFile& file : staged_)
        file.finish();
    staged_.clear();
    stagedPlaces_.clear();
    stagedPaths_.clear();
    releaseSignals();
}
