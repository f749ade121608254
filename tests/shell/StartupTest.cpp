/*
 * Tests start-up of the main window through the ShellTest fixture. startUp() or Form_Load() runs
 * against a scripted desktop that records shown messages, modal dialogs and the program's end.
 * Hooks on frmMain (InitCipherLibrary, AllocateWorkBuffer, ReleaseCipherLibrary,
 * BindOutsideLibraries, LegacyKeyfilePath, CatalogueFolder) replace the cipher library, the memory
 * allocation and the file locations. Tests that loop over cases build a new frmMain each time and
 * set its InitCipherLibrary hook again before starting it. The fatal-failure tests read the
 * records of a ScriptedDesktop made inside the loop rather than the fixture's desk.
 */
#include "ShellTestSupport.h"
#include "crypt/MessageBuffers.h"

#include "outside/OutsideLibraries.h"
#include "outside/OutsideLibraryError.h"
#include "shell/ParametersFile.h"
#include "support/Registry.h"
#include "ui/ClickLabel.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <new>

#include <sys/stat.h>

using Startup = ShellTest;

TEST_F(Startup, FirstRunCreatesTheProgramFolderAndParametersFileWithoutAsking)
{
    // Precondition: the fixture starts with no program folder, so this start counts as a first
    // run.
    ASSERT_FALSE(QFileInfo::exists(programFolder()));
    ASSERT_TRUE(startUp());

    // A first run shows no message at all; folder and file are created silently.
    EXPECT_TRUE(desk.shown.empty());
    EXPECT_TRUE(QFileInfo(programFolder()).isDir());
    // The new file holds the default keyfile path and language index 0.
    EXPECT_EQ(readAll(parametersPath()), formatParametersFile(defaultKeyfilePath(), 0));
    EXPECT_EQ(window->strStoredKeysFile, defaultKeyfilePath());
    EXPECT_EQ(LanguageIndex, LanguageEnglish);
    EXPECT_TRUE(window->blnStartupCompleted);
    EXPECT_FALSE(desk.ended);
}

TEST_F(Startup, LeavesTheWindowReadyInEncryptMode)
{
    ASSERT_TRUE(startUp());
    // One start initialises the cipher library exactly once.
    EXPECT_EQ(albCalls, 1);
    // The work buffer is allocated as 153600 zero bytes.
    EXPECT_EQ(window->buffers.MessageWorkBuffer, QByteArray(153600, '\0'));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->optEncrypt->isChecked());
    EXPECT_TRUE(window->optEncrypt->font().bold());
    EXPECT_FALSE(window->optDecrypt->font().bold());
    EXPECT_TRUE(window->cmdEncryptMessage->isEnabled());
    EXPECT_TRUE(window->Clock->isActive());
    // The clock ticks every 1000 ms; its handler, Clock_Timer, is what refreshes the status
    // labels.
    EXPECT_EQ(window->Clock->interval(), 1000);
    EXPECT_EQ(window->cboLanguage->currentIndex(), 0);
    EXPECT_EQ(window->cboLanguage->count(), 2);
    // The title is catalogue text 94 of language 0, a space, then the program version.
    EXPECT_EQ(window->windowTitle(), textIn(0, 94) + " " + frmMain::ProgramVersion());
    EXPECT_EQ(window->optEncrypt->text(), textIn(0, 1));
    // Start-up changes the working directory to the user's home; both sides are compared
    // canonically, so a symlinked home still matches.
    EXPECT_EQ(QDir::currentPath(), QDir(user.home).canonicalPath());
    // The language reached the settings store.
    EXPECT_EQ(RegistryGetString(HKEY_CURRENT_USER, SettingsKeyPath, "Language"), QString("EN"));
    // The settings key path joins three catalogue texts with backslashes.
    EXPECT_EQ(SettingsKeyPath, textIn(0, 273) + "\\" + textIn(0, 310) + "\\" + textIn(0, 95));
}

TEST_F(Startup, ReadsTheParametersFileOfAnEarlierRun)
{
    QDir().mkpath(programFolder());
    const QString keyfile = user.path("elsewhere/vmr.dat");
    // Language index 1 in an earlier file must select German.
    ASSERT_TRUE(writeAll(parametersPath(), formatParametersFile(keyfile, 1)));
    ASSERT_TRUE(startUp());

    EXPECT_EQ(window->strStoredKeysFile, keyfile);
    EXPECT_EQ(LanguageIndex, LanguageGerman);
    EXPECT_EQ(window->cboLanguage->currentIndex(), 1);
    EXPECT_EQ(window->optEncrypt->text(), textIn(1, 1));
    EXPECT_EQ(RegistryGetString(HKEY_CURRENT_USER, SettingsKeyPath, "Language"), QString("DE"));
    // Reading does not rewrite the file, and nothing asks for a master key: no keyfile there.
    EXPECT_EQ(readAll(parametersPath()), formatParametersFile(keyfile, 1));
    EXPECT_TRUE(desk.shown.empty());
    EXPECT_TRUE(desk.modalShown.empty());
}

// A language the settings store already holds is not written again, so no start waits
// for a flush to disk (a store without it is written: see above).
TEST_F(Startup, TheSameLanguageIsNotWrittenAgain)
{
    // The same key path the previous test checks against SettingsKeyPath, built by hand before the
    // window starts.
    const QString keyPath = textIn(0, 273) + "\\" + textIn(0, 310) + "\\" + textIn(0, 95);
    RegistrySetString(HKEY_CURRENT_USER, keyPath, "Language", "EN", 0);
    // The file in which the store keeps this key; its inode shows whether start-up replaced it.
    const QByteArray store = QFile::encodeName(RegistryKeyFilePath(HKEY_CURRENT_USER, keyPath));
    struct stat before {};
    ASSERT_EQ(::stat(store.constData(), &before), 0);
    ASSERT_TRUE(startUp());
    struct stat after {};
    ASSERT_EQ(::stat(store.constData(), &after), 0);
    // A whole-file write would have put a new file in the old one's place.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(RegistryGetString(HKEY_CURRENT_USER, keyPath, "Language"), QString("EN"));
}

TEST_F(Startup, AnExistingKeyfileIsFetchedAtOnceAsThePrompting)
{
    QDir().mkpath(programFolder());
    const QString keyfile = user.path("vmr.dat");
    // The keyfile only has to exist; its content is arbitrary.
    ASSERT_TRUE(writeAll(keyfile, "ciphertext"));
    ASSERT_TRUE(writeAll(parametersPath(), formatParametersFile(keyfile, 0)));
    ASSERT_TRUE(startUp());
    // The keyfile's location first (once per run), then the master key; here the user
    // closes the prompt without a key, which leaves the list empty.
    EXPECT_EQ(desk.modalShown,
              (std::vector<QString>{"frmSpecifyKeyfilePath", "frmKeyboardWithDisplay"}));
    // Closing the prompt without a master key loads no keys.
    EXPECT_EQ(window->cboKeys->count(), 0);
    EXPECT_TRUE(window->blnStartupCompleted);
}

TEST_F(Startup, ADamagedParametersFileGivesTheDefaultsSilently)
{
    // Four damaged shapes: a single line, binary bytes whose explicit length of 10 keeps the
    // embedded zero bytes, a second line of thirty digits in place of a language index, and an
    // empty file.
    const QByteArray damaged[] = {
        "\"/somewhere/vmr.dat\"\r\n", // one line: even its path is not used
        QByteArray("\x7F"
                   "ELF\x02\x01\x01\x00\x00\x00",
                   10),
        "\"/somewhere/vmr.dat\"\r\n\"123456789012345678901234567890\"\r\n",
        "",
    };
    for (const QByteArray& content : damaged) {
        QDir().mkpath(programFolder());
        ASSERT_TRUE(writeAll(parametersPath(), content));
        // A fresh window for each case, with a library hook that reports success (1) as startUp
        // needs.
        window = std::make_unique<frmMain>();
        window->InitCipherLibrary = [] { return 1; };
        ASSERT_TRUE(startUp());
        // On failure the hex dump of the content tells which case broke.
        EXPECT_EQ(window->strStoredKeysFile, defaultKeyfilePath()) << content.toHex().toStdString();
        EXPECT_EQ(LanguageIndex, LanguageEnglish);
        EXPECT_TRUE(desk.shown.empty());
    }
}

TEST_F(Startup, FirstRunOffersToTakeOverTheLegacyKeyfile)
{
    const QString legacy = user.path("legacy-vmr.dat");
    ASSERT_TRUE(writeAll(legacy, "old keyfile bytes"));
    window->LegacyKeyfilePath = legacy;

    struct Case {
        MsgAnswer answer;
        QString expectedPath;
        bool copied;
    };
    // Cancel keeps the legacy path and copies nothing; Ok copies the legacy file to the default
    // path and uses that path.
    const Case cases[] = {
        {MsgAnswer::Cancel, legacy, false},
        {MsgAnswer::Ok, defaultKeyfilePath(), true},
    };
    for (const Case& c : cases) {
        // Removing the program folder makes every case a first run again.
        QDir(programFolder()).removeRecursively();
        window = std::make_unique<frmMain>();
        window->InitCipherLibrary = [] { return 1; };
        window->LegacyKeyfilePath = legacy;
        desk.shown.clear();
        // One queued answer, taken by the take-over question.
        desk.answers = {c.answer};
        // The window shows behind the question, its clipboard label already filled.
        desk.clipboard = "abc";
        QString clipboardLabel;
        // whileShown runs while a message is up; the label is captured once, at the first message.
        desk.whileShown = [&](const ShownMessage&) {
            if (clipboardLabel.isEmpty())
                clipboardLabel = window->lblClipboard->text();
        };
        ASSERT_TRUE(startUp());
        desk.whileShown = nullptr;
        // The three characters of "abc" give the plural text 27 with the count 3 inserted.
        EXPECT_EQ(clipboardLabel, InsertCount(textIn(-1, 27), 3));

        ASSERT_GE(desk.shown.size(), 1u);
        const ShownMessage& q = desk.shown[0];
        const QString nl = "\r\n";
        // The question joins texts 346, the legacy path, 347, the default path, 348 and 349 with
        // CRLF, with a blank line after each path.
        EXPECT_EQ(q.text, textIn(-1, 346) + nl + legacy + nl + nl + textIn(-1, 347) + nl
                              + defaultKeyfilePath() + nl + nl + textIn(-1, 348) + nl
                              + textIn(-1, 349));
        EXPECT_EQ(q.icon, MsgIcon::None);
        EXPECT_EQ(q.buttons, MsgButtons::OkCancel);
        EXPECT_EQ(q.title, textIn(-1, 350));
        EXPECT_EQ(window->strStoredKeysFile, c.expectedPath);
        // The parameters file records whichever path was chosen, with language 0.
        EXPECT_EQ(readAll(parametersPath()), formatParametersFile(c.expectedPath, 0));
        EXPECT_EQ(QFileInfo::exists(defaultKeyfilePath()), c.copied);
        if (c.copied) {
            EXPECT_EQ(readAll(defaultKeyfilePath()), QByteArray("old keyfile bytes"));
        }
    }
}

TEST_F(Startup, AFailedLegacyCopyIsReportedAndTheNewPathStays)
{
    const QString legacy = user.path("legacy-vmr.dat");
    ASSERT_TRUE(writeAll(legacy, "old"));
    window->LegacyKeyfilePath = legacy;
    // A folder at the copy's target makes the copy fail.
    QDir().mkpath(defaultKeyfilePath()); // a folder where the copy should go
    desk.answers = {MsgAnswer::Ok};
    ASSERT_TRUE(startUp());

    // The failure report is the second message, shown after the Ok answer to the question.
    ASSERT_GE(desk.shown.size(), 2u);
    EXPECT_FALSE(desk.shown[1].text.isEmpty());
    EXPECT_EQ(desk.shown[1].icon, MsgIcon::Information);
    EXPECT_EQ(desk.shown[1].buttons, MsgButtons::Ok);
    EXPECT_EQ(desk.shown[1].title, textIn(-1, 13));
    // Despite the failed copy, the default path stays in use.
    EXPECT_EQ(window->strStoredKeysFile, defaultKeyfilePath());
}

TEST_F(Startup, AMissingCatalogueEndsStartUpWithItsMessage)
{
    // The catalogue folder points to a folder that does not exist.
    window->CatalogueFolder = user.path("no-catalogue-here");
    EXPECT_FALSE(startUp());
    ASSERT_EQ(desk.shown.size(), 1u);
    // The text is fixed English rather than from the catalogue, which could not be read; it ends
    // with the catalogue file's full path.
    EXPECT_EQ(desk.shown[0].text, "Cannot open file containing program text.\r\n"
                                      + user.path("no-catalogue-here/vmr_text.dat"));
    EXPECT_EQ(desk.shown[0].icon, MsgIcon::Critical);
    EXPECT_EQ(desk.shown[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(desk.shown[0].title, "");
    EXPECT_TRUE(desk.ended);
    // The start ended before the cipher library was initialised.
    EXPECT_EQ(albCalls, 0);
    EXPECT_FALSE(window->isVisible());
    // The catalogue of the other tests stays loaded.
    LoadProgramText("vmr_text.dat");
}

// Fatal failures of the work buffer and the cipher library: message, end, nothing written.
TEST_F(Startup, FatalFailuresShowTheirMessageAndEndWithoutWritingAnything)
{
    struct Case {
        const char* name;
        std::function<void(frmMain&)> arrange;
        std::function<QString()> text;
        std::function<QString()> title;
    };
    // bad_alloc shows texts 39 and 40 joined by a space; any other exception shows its what()
    // text; a library returning 0 shows text 173 under title 174; OutsideLibraryError shows its
    // own message.
    const Case cases[] = {
        {"out of memory",
         [](frmMain& w) {
             w.AllocateWorkBuffer = [](qsizetype) -> QByteArray { throw std::bad_alloc(); };
         },
         [] { return textIn(0, 39) + " " + textIn(0, 40); }, [] { return textIn(0, 13); }},
        {"other allocation failure",
         [](frmMain& w) {
             w.AllocateWorkBuffer = [](qsizetype) -> QByteArray {
                 throw std::runtime_error("disk on fire");
             };
         },
         [] { return QString("disk on fire"); }, [] { return textIn(0, 13); }},
        {"library refuses", [](frmMain& w) { w.InitCipherLibrary = [] { return 0; }; },
         [] { return textIn(0, 173); }, [] { return textIn(0, 174); }},
        {"library missing",
         [](frmMain& w) {
             w.InitCipherLibrary = []() -> int32_t {
                 throw OutsideLibraryError("libvmr.so: cannot open shared object file");
             };
         },
         [] { return QString("libvmr.so: cannot open shared object file"); },
         [] { return textIn(0, 13); }},
    };
    for (const Case& c : cases) {
        ScriptedDesktop d;
        window = std::make_unique<frmMain>();
        int released = 0;
        // Counts release calls, which must stay at zero in every case.
        window->ReleaseCipherLibrary = [&] {
            ++released;
            return 1;
        };
        window->InitCipherLibrary = [] { return 1; };
        c.arrange(*window);
        EXPECT_FALSE(window->Form_Load()) << c.name;
        ASSERT_EQ(d.shown.size(), 1u) << c.name;
        EXPECT_EQ(d.shown[0].text, c.text()) << c.name;
        EXPECT_EQ(d.shown[0].icon, MsgIcon::Critical) << c.name;
        EXPECT_EQ(d.shown[0].buttons, MsgButtons::Ok) << c.name;
        EXPECT_EQ(d.shown[0].title, c.title()) << c.name;
        EXPECT_TRUE(d.ended) << c.name;
        // The program ends with a nonzero code.
        EXPECT_NE(d.endCode, 0) << c.name;
        // No parameters file is written on any of these failures.
        EXPECT_FALSE(QFileInfo::exists(parametersPath())) << c.name;
        EXPECT_EQ(released, 0) << c.name;
        EXPECT_FALSE(window->isVisible()) << c.name;
    }
}

// A library or one of its functions missing: start-up ends with text 403 in the user's
// language, naming the library and the function, before the window shows.
TEST_F(Startup, AMissingLibraryOrExportEndsStartUpNamingIt)
{
    // The first search folder holds the installed libraries that each case copies from.
    const QString installed = QString::fromStdString(SharedLibrary::searchFolders().front());
    struct Case {
        const char* missing;
        const char* standIn;
        const char* named;
        int language;
    };
    // Each library is left out in turn, with the file's language alternating between 0 and 1 so
    // text 403 is checked in both. The last case copies libdigestlib2.so under the name
    // libdayreckw.so, so that library loads but lacks _euro_date_to_jdn.
    const Case cases[] = {
        {"libkitelib6.so", nullptr, "libkitelib6.so", 0},
        {"libdayreckw.so", nullptr, "libdayreckw.so", 1},
        {"libdigestlib2.so", nullptr, "libdigestlib2.so", 0},
        {"libvmr.so", nullptr, "libvmr.so", 1},
        // A library of that name without the calendar's functions.
        {"libdayreckw.so", "libdigestlib2.so", "_euro_date_to_jdn", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.missing) + " / " + c.named);
        QTemporaryDir libraries;
        for (const OutsideLibrary& entry : OutsideLibraries()) {
            const QString name = QString::fromLatin1(entry.fileName);
            // Without a standIn the missing library is simply not copied.
            if (name == QLatin1String(c.missing) && !c.standIn)
                continue;
            const QString source = name == QLatin1String(c.missing) ? QString::fromLatin1(c.standIn)
                                                                    : name;
            ASSERT_TRUE(QFile::copy(QDir(installed).filePath(source), libraries.filePath(name)));
        }
        QDir().mkpath(programFolder());
        ASSERT_TRUE(
            writeAll(parametersPath(), formatParametersFile(user.path("vmr.dat"), c.language)));

        ScriptedDesktop d;
        window = std::make_unique<frmMain>();
        // Counts library initialisations; binding fails first, so the count must stay at 0.
        window->InitCipherLibrary = [this] {
            ++albCalls;
            return 1;
        };
        const std::string folder = libraries.path().toStdString();
        // Binds every library in OutsideLibraries from the temporary folder only.
        window->BindOutsideLibraries = [folder] {
            for (const OutsideLibrary& entry : OutsideLibraries()) {
                SharedLibrary lib(entry.fileName, {folder});
                BindEveryExport(lib, entry);
            }
        };
        EXPECT_FALSE(window->Form_Load());
        ASSERT_EQ(d.shown.size(), 1u);
        const QString text = d.shown[0].text;
        // The fixed lead of text 403: everything before its first % placeholder.
        const QString lead = textIn(c.language, 403).section(u'%', 0, 0);
        EXPECT_TRUE(text.startsWith(lead)) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(c.named))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(c.missing))) << text.toStdString();
        EXPECT_EQ(d.shown[0].icon, MsgIcon::Critical);
        EXPECT_EQ(d.shown[0].title, textIn(c.language, 13));
        EXPECT_TRUE(d.ended);
        EXPECT_NE(d.endCode, 0);
        EXPECT_EQ(albCalls, 0);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(LanguageIndex, LanguageEnglish); // the chosen language is not taken yet
    }
}
