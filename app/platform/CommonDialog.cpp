#include "platform/CommonDialog.h"

#include "platform/Desktop.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Where the dialog opens: the preset name (so it is offered), in the given folder or
// else the current one.
QString startPath(const QString& fileName, const QString& initDir)
{
    const QDir folder = initDir.isEmpty() ? QDir::current() : QDir(initDir);
    if (fileName.isEmpty())
        return folder.absolutePath();
    QFileInfo info(fileName);
    return info.isAbsolute() ? fileName : folder.filePath(fileName);
}

} // namespace

QString CommonDialog::desktopFilter(const QString& filter)
{
    if (filter.trimmed().isEmpty())
        return {};
    const QStringList parts = filter.split(u'|');
    if (parts.size() == 1)
        return filter.trimmed();
    // Pairs of description and pattern, each one choice of the dialog.
    QStringList choices;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        const QString pattern = parts[i + 1].trimmed();
        // The pattern list goes in one trailing pair of parentheses.
        if (description.endsWith(u')')) {
            const qsizetype open = description.lastIndexOf(u'(');
            if (open >= 0)
                description = description.left(open).trimmed();
        }
        choices << (description.isEmpty() ? pattern
                                          : description + QStringLiteral(" (") + pattern + u')');
    }
    return choices.join(QStringLiteral(";;"));
}

QString CommonDialog::ShowOpen(QWidget* parent)
{
    const QString filter = desktopFilter(Filter);
    if (Flags & OFN_FILEMUSTEXIST)
        FileName = desktop().openFileName(parent, DialogTitle, startPath(FileName, InitDir),
                                          filter);
    else
        FileName = desktop().saveFileName(parent, DialogTitle, startPath(FileName, InitDir), filter,
                                          Flags & OFN_OVERWRITEPROMPT, DefaultExt);
    return FileName;
}

QString CommonDialog::ShowSave(QWidget* parent)
{
    FileName = desktop().saveFileName(parent, DialogTitle, startPath(FileName, InitDir),
                                      desktopFilter(Filter), Flags & OFN_OVERWRITEPROMPT,
                                      DefaultExt);
    return FileName;
}
