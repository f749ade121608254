#include "cli/OutputFiles.h"

#include "cli/CliCore.h"
#include "support/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

namespace {
constexpr int FileExistsText = 471;
constexpr int CannotWriteText = 472;
} // namespace

QString OutputFiles::refusal(const QString& path) const
{
    const QFileInfo info(path);
    if (info.exists() && (!force_ || info.isDir()))
        return CoreText(FileExistsText).arg(path);
    return {};
}

QString OutputFiles::write(const QString& path, const QByteArray& data)
{
    if (const QString refused = refusal(path); !refused.isEmpty())
        return refused;
    const bool existed = QFileInfo::exists(path);
    const QString error = writeFileAtomically(path, data);
    if (!error.isEmpty())
        return CoreText(CannotWriteText).arg(path, error);
    if (!existed)
        created_ << path;
    return {};
}

void OutputFiles::removeCreated()
{
    for (const QString& path : std::as_const(created_))
        QFile::remove(path);
    created_.clear();
}
