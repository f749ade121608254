#include "codec/ReceivedFileExport.h"

#include "codec/Envelope.h"
#include "codec/ReceivedFileExportCleanup.h"
#include "support/AtomicFile.h"
#include "support/FileProc.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

ReceivedFileExport::ReceivedFileExport()
{
    for (const QString& base : ExportBaseCandidates())
        RemoveLeftoverExports(base);
}

ReceivedFileExport::~ReceivedFileExport()
{
    if (folder_.isEmpty())
        return;
    RemoveFolderNow(folder_.constData());
    ForgetOnExit(folder_);
    ::close(lock_);
}

bool ReceivedFileExport::makeFolder(QString& error)
{
    const QString base = ExportBase(error);
    if (base.isEmpty())
        return false;
    // Made under a name the clean-up of later starts passes by, and named as an export
    // folder only once locked: a folder without a lock is one whose program has ended.
    QByteArray draft = QFile::encodeName(base) + "/.velmora-XXXXXX";
    if (!::mkdtemp(draft.data())) {
        error = SystemErrorText(errno);
        return false;
    }
    const int lock = ::open(draft.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const QByteArray folder = QFile::encodeName(base) + '/' + ExportFolderPrefix + draft.right(6);
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0
        || ::renameat2(AT_FDCWD, draft.constData(), AT_FDCWD, folder.constData(), RENAME_NOREPLACE)
               != 0) {
        error = SystemErrorText(errno);
        if (lock >= 0)
            ::close(lock);
        ::rmdir(draft.constData());
        return false;
    }
    folder_ = folder;
    lock_ = lock;
    RemoveOnExit(folder_);
    return true;
}

QString ReceivedFileExport::write(int slot, const QString& name, const QByteArray& content,
                                  QString& error)
{
    if (folder_.isEmpty() && !makeFolder(error))
        return {};
    // One folder per slot, emptied first: two slots may hold files of the same name, and
    // a slot's earlier file must not linger beside the current one.
    QDir slotFolder(QFile::decodeName(folder_) + u'/' + QString::number(slot + 1));
    slotFolder.removeRecursively();
    if (!QDir().mkpath(slotFolder.path())) {
        error = QStringLiteral("Cannot create folder %1").arg(slotFolder.path());
        return {};
    }
    const QString path = slotFolder.filePath(SafeReceivedFileName(name));
    error = writeFileAtomically(path, content, NewFileMode::Private);
    return error.isEmpty() ? path : QString();
}
