#pragma once
// The language state around the catalogue: the settings key, the registry value
// "Language" and switching between English and German.
#include <QString>

#include <cstdint>

// The program's key path in the settings store (texts 273, 310 and 95), composed at the
// very beginning of start-up.
extern QString SettingsKeyPath;

// "EN" or "DE" for the current language.
QString LanguageCode();
// Writes the language code to the value "Language" of SettingsKeyPath; failures are silent.
void SaveLanguageSetting();
// English becomes German, anything else English.
void ToggleLanguage();
// The language of a first start, before the user has chosen one: German when the locale
// that words messages (LC_ALL, else LC_MESSAGES, else LANG) is a German one, else English.
int16_t LanguageOfLocaleEnvironment();
