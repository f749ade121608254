// Loading the program-text catalogue and looking texts up by number (libkitelib6).
#include "text/ProgramText.h"

#include "outside/Kitelib.h"
#include "support/Cp1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPointer>

#include <array>
#include <cstdlib>

int16_t LanguageIndex = LanguageEnglish;

namespace {

struct StartupCompletedSource {
    std::function<bool()> ask;
    bool owned = false; // ask lives in owner
    QPointer<const QObject> owner;
};

StartupCompletedSource& startupCompletedSource()
{
    static StartupCompletedSource source;
    return source;
}

bool startupCompleted()
{
    const StartupCompletedSource& source = startupCompletedSource();
    if (!source.ask || (source.owned && source.owner.isNull()))
        return false;
    return source.ask();
}

// The one text buffer every lookup passes to the library.
std::array<char, TextBufferLength> TextBuffer{};

QString atLine(const char* what, int32_t line)
{
    return QString::fromLatin1(what) + QLatin1Char(' ') + QString::number(line) + QLatin1Char('.');
}

} // namespace

QString ProgramTextLoadMessage(int32_t r, const QString& path)
{
    switch (r) {
    case 0: return QStringLiteral("No program text was read.");
    case -1: return QStringLiteral("Cannot open file containing program text.\r\n") + path;
    case -2: return QStringLiteral("Particular memory allocation error.");
    case -3: return QStringLiteral("Too much program text.");
    case -4: return QStringLiteral("Text not recovered.");
    case -6: return QStringLiteral("File is empty.");
    case -7: return QStringLiteral("Error reading file.");
    case -8: return QStringLiteral("General memory allocation error.");
    default: break;
    }
    // 64-bit arithmetic: the line of a duplicate is unbounded, down to INT32_MIN.
    const long long code = r;
    if (code < -1500)
        return atLine("Duplicate in program text at line",
                      static_cast<int32_t>(std::llabs(code + 1500)));
    if (code <= -1001)
        return atLine("String too long at line", static_cast<int32_t>(std::llabs(code + 1000)));
    if (code <= -501)
        return atLine("Missing string at line", static_cast<int32_t>(std::llabs(code + 500)));
    return QStringLiteral("Error ") + QString::number(r);
}

QString LoadProgramText(const QString& fileName)
{
    QString folder = QCoreApplication::applicationDirPath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return LoadProgramTextFrom(folder + fileName);
}

QString LoadInstalledProgramText(const QString& fileName)
{
    const QDir programFolder(QCoreApplication::applicationDirPath());
    if (!programFolder.exists(fileName)) {
        const QString installed[] = {
            programFolder.filePath(QStringLiteral("../" VMR_RELATIVE_DATADIR "/") + fileName),
            QStringLiteral(VMR_INSTALL_DATADIR "/") + fileName,
        };
        for (const QString& candidate : installed)
            if (QFile::exists(candidate))
                return LoadProgramTextFrom(QDir::cleanPath(candidate));
    }
    return LoadProgramText(fileName);
}

QString LoadProgramTextFrom(const QString& path)
{
    try {
        // Both calls are bound first: a catalogue that loads but cannot be read helps nobody.
        Kitelib::bindAll();
        // File names go to the system in its own encoding; the catalogue's texts are 1252.
        const int32_t r = Kitelib::lt(QFile::encodeName(path).constData(), 0);
        return r > 0 ? QString() : ProgramTextLoadMessage(r, path);
    } catch (const OutsideLibraryError& e) {
        // Without the library there is no catalogue to take a message from.
        return QString::fromLocal8Bit(e.what());
    }
}

void SetStartupCompletedSource(std::function<bool()> source)
{
    startupCompletedSource() = {std::move(source), false, nullptr};
}

void SetStartupCompletedSource(const QObject* owner, std::function<bool()> source)
{
    startupCompletedSource() = {std::move(source), true, owner};
}

QString GetText(int number)
{
    const int32_t flag = startupCompleted() ? 1 : 0;
    int32_t r = 0;
    try {
        r = Kitelib::gt(number, LanguageIndex, TextBuffer.data(), TextBufferLength, flag);
    } catch (const OutsideLibraryError&) {
        return QString();
    }
    if (r <= 0)
        return QString();
    // A library that claims more than the buffer holds is not believed.
    if (r > TextBufferLength)
        r = TextBufferLength;
    return fromCp1252(QByteArray(TextBuffer.data(), r));
}

QString FormatCount(long long count)
{
    // Grouping follows the language of the texts, not the desktop's locale, so a German
    // sentence never carries an English number.
    QLocale locale(LanguageIndex == LanguageGerman ? QLocale::German : QLocale::English,
                   LanguageIndex == LanguageGerman ? QLocale::Germany : QLocale::UnitedStates);
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(count);
}

QString InsertCount(const QString& text, long long count)
{
    QString result = text;
    return result.replace(QLatin1Char('2'), FormatCount(count));
}
