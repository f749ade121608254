/*
 * Lets the terminal program choose its message language, report to standard error and print its
 * fixed texts. The language is taken from the locale environment variables. Messages are
 * normalised to LF line endings, encoded as UTF-8 and prefixed with the program's name. The usage
 * text is reused at the top of the help text. The version text comes from VMR_VERSION, with a
 * built-in default when the build defines none.
 */
#include "cli/CliText.h"

#include "text/ProgramText.h"

#include <cstdio>
#include <cstdlib>

#ifndef VMR_VERSION
// The version must be a string literal, because VersionText joins it to other literals at compile
// time.
#define VMR_VERSION "1.0"
#endif

int16_t LanguageFromEnvironment()
{
    // The first of these that is set decides, as for every program's messages.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // An unset or empty variable passes to the next. The first one set decides even when it is
        // not German, so LC_ALL=C gives English whatever LANG says.
        if (value && *value)
            return QByteArray(value).startsWith("de") ? LanguageGerman : LanguageEnglish;
    }
    return LanguageEnglish;
}

void PrintToStderr(const QString& message)
{
    QString text = message;
    // CR LF is replaced before a lone CR, so each CR LF becomes a single LF and not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    // Every message ends with exactly one added line break unless it already ends with one.
    if (!text.endsWith(u'\n'))
        text += u'\n';
    // The text is sent as UTF-8 whatever the locale, in a single write with the prefix, then
    // flushed so the line appears before the program moves on.
    const QByteArray bytes = "velmora-cli: " + text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

QString UsageText()
{
    return QStringLiteral(
        R"(Usage: velmora-cli encrypt (--key-file F | --key NAME) [--attach FILE]... [--in TEXTFILE] [--out FILE] [--force]
       velmora-cli decrypt (--key-file F | --key NAME) [--save-to DIR] [--force] [--in MAILFILE] [--out FILE]
       velmora-cli keys [--keyfile PATH]
       velmora-cli selftest [--rounds N]
       velmora-cli --help | --version
)");
}

QString HelpText()
{
    // UsageText ends with a line break and this literal begins with one, which leaves a blank line
    // between synopsis and description.
    return UsageText() + QStringLiteral(R"(
Encrypts and decrypts Velmora messages from a terminal, for terminal mail
programs and scripts. Messages are the same as the window's, byte for byte.

Commands:
  encrypt     Reads the message text (UTF-8, LF or CR LF line breaks) from
              standard input or --in and writes the armoured lines to standard
              output or --out.
  decrypt     Reads a whole mail from standard input or --in, finds the
              encrypted block in it and writes the message text (UTF-8, LF line
              breaks) to standard output or --out. Attached files are saved only
              with --save-to; otherwise their names and sizes are listed on
              standard error.
  keys        Lists the key list's entries: name, date of first use, date added
              and checksum. Keys are never shown.
  selftest    Runs random round trips as the self-test window does, one line
              per round; the exit status is 1 when any round fails.

Options:
  --key-file F         The correspondent's key, as typed, on the first line of F.
  --key NAME           The key list entry of this name, or the one entry whose
                       name and date begin with NAME.
  --keyfile PATH       The key list's file instead of the one in the settings.
  --master-key-fd N    Read the master key from file descriptor N instead of
                       asking on the terminal.
  --attach FILE        Attach a file (up to three times).
  --in FILE            Read from FILE instead of standard input.
  --out FILE           Write to FILE instead of standard output.
  --save-to DIR        Save the received files in the folder DIR.
  --force              Replace files that exist already (a link itself, never
                       what it points to); never a file the command reads.
  --rounds N           Self-test rounds (1 to 100000, default 10).
  --help               Show this text.
  --version            Show the version.

The master key is never taken from the command line or the environment.

Files are written all or none: on a failure no file is created or replaced.

Exit status: 0 success, 1 failure (the message is on standard error), 2 usage
error.
)");
}

QString VersionText() { return QStringLiteral("velmora-cli " VMR_VERSION "\n"); }
