#pragma once
// What velmora-cli says on the terminal: failures and notes on standard error, in the
// language of the settings (German, when there are none, for a German locale), and the
// fixed usage, help and version texts.
#include <QString>

#include <cstdint>

// The language when the settings name none: German when the locale names German.
int16_t LanguageFromEnvironment();

// A failure or note on standard error, prefixed with the program's name; a message's
// CR LF line breaks become LF.
void PrintToStderr(const QString& message);

// The short synopsis printed after a usage error.
QString UsageText();
// The full --help text; it follows the manual page velmora-cli(1).
QString HelpText();
QString VersionText();
