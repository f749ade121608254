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

int16_t LanguageOfLocaleEnvironment()
{
    // The first variable set decides, as it does for every program's messages.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray locale = qgetenv(variable);
        if (locale.isEmpty())
            continue;
        const bool german = locale.startsWith("de")
                            && (locale.size() == 2 || QByteArray("_.@").contains(locale[2]));
        return german ? LanguageGerman : LanguageEnglish;
    }
    return LanguageEnglish;
}
