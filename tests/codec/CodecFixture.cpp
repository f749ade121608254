/*
 * Implements the shared codec fixture. The cipher library and the catalogue are loaded once per
 * process. Each test gets an English locale and language, a fresh ScriptedDesktop and its own
 * temporary folder, and TearDown releases the desktop and resets the locale. The free helpers
 * build reproducible inputs, and OnlyMessage reads back what the scripted desktop recorded.
 */
#include "CodecFixture.h"

#include "keys/KeyListEntry.h"
#include "keys/KeyRules.h"
#include "outside/Vmr.h"
#include "text/ProgramText.h"
#include "ui/MainMessageWindow.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>

void CodecTest::LoadLibraryAndCatalogue()
{
    // A failed ASSERT returns before the flag is set, so the next suite tries the loading again.
    static bool ready = false;
    if (ready)
        return;
    ASSERT_EQ(Vmr::alb(), 1);
    ASSERT_EQ(LoadProgramTextFrom(QCoreApplication::applicationDirPath()
                                  + QStringLiteral("/vmr_text.dat")),
              QString());
    LanguageIndex = LanguageEnglish;
    ready = true;
}

void CodecTest::SetUp()
{
    // Expected texts such as "102,400 bytes" depend on this English default locale for their digit
    // grouping.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    LanguageIndex = LanguageEnglish;
    scripted = std::make_unique<ScriptedDesktop>();
    folder = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(folder->isValid());
}

void CodecTest::TearDown()
{
    scripted.reset();
    QLocale::setDefault(QLocale::c());
}

QString CodecTest::MakeFile(const QString& name, const QByteArray& content)
{
    const QString path = folder->filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
}

MessageResult CodecTest::Shown(const MessageResult& result)
{
    ShowMessageResult(result);
    return result;
}

ShownMessage CodecTest::OnlyMessage() const
{
    EXPECT_EQ(scripted->shown.size(), 1u);
    if (scripted->shown.empty())
        return {QStringLiteral("<none>"), MsgIcon::None, MsgButtons::Ok, {}};
    return scripted->shown.front();
}

QString TestCipherKey() { return ExtendedReducedKey(EntryKey(TestEntry)).view().toString(); }

QByteArray PatternBytes(qsizetype n, unsigned seed)
{
    QByteArray out(n, '\0');
    // Each byte is bits 16 to 23 of a state updated by multiply-add from the seed, so the same n
    // and seed give the same bytes on every run.
    unsigned x = seed * 2654435761u + 12345u;
    for (qsizetype i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        out[i] = static_cast<char>(x >> 16);
    }
    return out;
}

QString PatternText(qsizetype n)
{
    static const QString pool = QString::fromUtf16(
        u"Lorem ipsum\tdolor\r\nsit amet, \u00e4\u00f6\u00fc\u00df \u20ac 5.\n");
    QString out;
    out.reserve(n);
    // Repeats the pool until there are at least n characters, then cuts to n; n = 5 gives "Lorem".
    while (out.size() < n)
        out += pool;
    out.truncate(n);
    return out;
}
