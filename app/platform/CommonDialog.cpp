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
    const int bar = filter.indexOf(u'|');
    if (bar < 0)
        return filter.trimmed();
    QString description = filter.left(bar).trimmed();
    const QString pattern = filter.mid(bar + 1).trimmed();
    // The pattern list goes in one trailing pair of parentheses.
    if (description.endsWith(u')')) {
        const int open = description.lastIndexOf(u'(');
        if (open >= 0)
            description = description.left(open).trimmed();
    }
    if (description.isEmpty())
        return pattern;
    return description + QStringLiteral(" (") + pattern + u')';
}

QString CommonDialog::ShowOpen(QWidget* parent)
{
    const QString filter = desktopFilter(Filter);
    if (Flags & OFN_FILEMUSTEXIST)
        FileName = desktop().openFileName(parent, DialogTitle, startPath(FileName, InitDir),
                                          filter);
    else
        FileName = desktop().saveFileName(parent, DialogTitle, startPath(FileName, InitDir), filter,
                                          Flags & OFN_OVERWRITEPROMPT);
    return FileName;
}

QString CommonDialog::ShowSave(QWidget* parent)
{
    FileName = desktop().saveFileName(parent, DialogTitle, startPath(FileName, InitDir),
                                      desktopFilter(Filter), Flags & OFN_OVERWRITEPROMPT);
    return FileName;
}
