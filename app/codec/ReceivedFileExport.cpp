#include "codec/ReceivedFileExport.h"

#include "codec/Envelope.h"
#include "support/AtomicFile.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

ReceivedFileExport::ReceivedFileExport() = default;
ReceivedFileExport::~ReceivedFileExport() = default;

QString ReceivedFileExport::write(int slot, const QString& name, const QByteArray& content,
                                  QString& error)
{
    if (!folder_) {
        // The user's runtime folder lives in memory where the desktop offers one; the
        // temporary folder is made readable by the user alone either way.
        QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (base.isEmpty() || !QDir(base).exists())
            base = QDir::tempPath();
        folder_ = std::make_unique<QTemporaryDir>(
            QDir(base).filePath(QStringLiteral("velmora-XXXXXX")));
    }
    if (!folder_->isValid()) {
        error = folder_->errorString();
        folder_.reset();
        return {};
    }
    // One folder per slot, emptied first: two slots may hold files of the same name, and
    // a slot's earlier file must not linger beside the current one.
    QDir slotFolder(folder_->filePath(QString::number(slot + 1)));
    slotFolder.removeRecursively();
    if (!QDir().mkpath(slotFolder.path())) {
        error = QStringLiteral("Cannot create folder %1").arg(slotFolder.path());
        return {};
    }
    const QString path = slotFolder.filePath(SafeReceivedFileName(name));
    error = writeFileAtomically(path, content);
    return error.isEmpty() ? path : QString();
}
