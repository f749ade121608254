/*
 * Swaps Qt's German translator in and out: any earlier one is removed and deleted first, then a
 * new one is tried in each folder of QtTranslationsFolders in order, and only one that loaded is
 * installed and remembered.
 */
#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace {

// The translator in use; it belongs to the application and goes with it.
QPointer<QTranslator>& installed()
{
    static QPointer<QTranslator> translator;
    return translator;
}

} // namespace

QStringList QtTranslationsFolders()
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    return {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
            QStringLiteral("/usr/share/qt6/translations"),
            QDir(programFolder).filePath(QStringLiteral("translations")),
            QDir(programFolder).filePath(QStringLiteral("../share/qt6/translations"))};
}

bool UseQtTranslations(bool german)
{
    QPointer<QTranslator>& current = installed();
    // The QPointer becomes null once the application has destroyed the translator, so it is not
    // deleted twice.
    if (current) {
        QCoreApplication::removeTranslator(current);
        delete current;
    }
    if (!german)
        return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    for (const QString& folder : QtTranslationsFolders()) {
        if (translator->load(QStringLiteral("qtbase_de"), folder)) {
            QCoreApplication::installTranslator(translator);
            current = translator;
            return true;
        }
    }
    // No folder had the translation: the unused translator is freed and Qt keeps its English.
    delete translator;
    return false;
}
