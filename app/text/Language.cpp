#include "text/Language.h"

#include "support/Registry.h"
#include "text/ProgramText.h"

QString SettingsKeyPath;

QString LanguageCode()
{
    return LanguageIndex == LanguageGerman ? QStringLiteral("DE") : QStringLiteral("EN");
}

void SaveLanguageSetting()
{
    // The report says whether the write worked; the language works either way.
    (void)RegistrySetString(HKEY_CURRENT_USER, SettingsKeyPath, QStringLiteral("Language"),
                            LanguageCode(), LanguageIndex);
}

void ToggleLanguage()
{
    LanguageIndex = LanguageIndex == LanguageEnglish ? LanguageGerman : LanguageEnglish;
}
