#pragma once
// The program-text catalogue: every caption and message of velmora is looked up here by
// number, in the current language, from the catalogue file read once at start-up.
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

// Language indexes; the program uses no others.
constexpr int16_t LanguageEnglish = 0;
constexpr int16_t LanguageGerman = 1;

// The current language: 0 English, 1 German; -1 only during start-up, between the reset
// of the main window and the reading of the parameters file.
extern int16_t LanguageIndex;

// Length of the text buffer every lookup hands to the catalogue library.
constexpr int TextBufferLength = 1024;

// Loads the catalogue file fileName (a bare name) from the program's own folder.
// Result: empty when it is loaded, else the loader's message, which the program shows
// before it ends (there is no catalogue to go on with).
QString LoadProgramText(const QString& fileName);

// The same for a catalogue at a full path.
QString LoadProgramTextFrom(const QString& path);

// The catalogue's file name, beside the program or in the installation's data folder.
inline constexpr char CatalogueFileName[] = "vmr_text.dat";

// Loads the catalogue fileName from beside the program (the build tree), else from where
// the installation puts it: relative to the program (an installation moved as a whole),
// then the configured place. Found nowhere, the message names the program's own folder.
QString LoadInstalledProgramText(const QString& fileName);

// The message shown when loading the catalogue gives result r (0 or negative).
QString ProgramTextLoadMessage(int32_t r, const QString& path);

// The text with this number in the current language; empty when there is none.
QString GetText(int number);

// GetText tells the library whether start-up has finished; the main window answers.
// Until a source is set (and after it is reset with nullptr) the answer is "not yet".
void SetStartupCompletedSource(std::function<bool()> source);
// The same for a source that lives in owner: once owner is destroyed the answer is
// "not yet" again, so a closed main window is never asked.
void SetStartupCompletedSource(const QObject* owner, std::function<bool()> source);

// A count with the current language's thousands separators ("207,321" / "207.321").
QString FormatCount(long long count);

// Replaces every character 2 of text by count with thousands separators, no decimals.
QString InsertCount(const QString& text, long long count);
