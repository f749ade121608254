#pragma once
// Qt's own texts (the buttons of message boxes, the file dialogs) in the program's
// language, from the translations Qt ships (Debian: qt6-translations-l10n).
#include <QString>
#include <QStringList>

// The folders searched for Qt's translations, first match wins: Qt's own place, then
// the places of an installation moved as a whole beside the program.
QStringList QtTranslationsFolders();

// Switches Qt's texts to German (german) or back to Qt's built-in English. False when
// German was asked for and no translation was found: Qt's texts then stay English.
bool UseQtTranslations(bool german);
