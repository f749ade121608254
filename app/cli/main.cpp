// velmora-cli: the messages and the key list of velmora from a terminal, for terminal
// mail programs and scripts.
#include "cli/CliCore.h"
#include "cli/CliOptions.h"
#include "cli/CliText.h"
#include "cli/Commands.h"
#include "cli/Terminal.h"
#include "shell/CoreDumps.h"

#include <QCoreApplication>

#include <cstdio>

namespace {
// Exit status for wrong arguments, kept apart from 1, which every command uses for its own
// failures.
constexpr int UsageError = 2;
}

int main(int argc, char** argv)
{
    // Before anything opens a descriptor that could land on a closed 0, 1 or 2.
    if (!SetUpStandardStreams())
        return 1;
    ForbidCoreDumps();
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    // The first argument is the program's own name.
    arguments.removeFirst();
    const CliOptions options = ParseCliOptions(arguments);
    // Help and version need neither the core nor the settings, so they end the run before
    // StartCore.
    if (options.command == CliCommand::Help || options.command == CliCommand::Version) {
        // Before the catalogue is loaded: a failed write is told in the system's words.
        const QString failure = WriteStandardOutput(
            (options.command == CliCommand::Help ? HelpText() : VersionText()).toUtf8());
        if (!failure.isEmpty())
            PrintToStderr(failure);
        return failure.isEmpty() ? 0 : 1;
    }

    int16_t language = LanguageFromEnvironment();
    if (const CoreResult started = StartCore(language); !started.ok()) {
        PrintToStderr(started.message);
        return 1;
    }
    // Read only after StartCore succeeds, with the language found in the environment.
    const CliSettings settings = ReadCliSettings(language);
    if (options.usageText != 0) {
        // NoCommandGiven has no message of its own, so only the usage text is printed.
        if (options.usageText != NoCommandGiven) {
            const QString text = CoreText(options.usageText);
            const QStringList& a = options.usageArgs;
            // The message takes as many arguments as usageArgs holds: two, one or none.
            PrintToStderr(a.size() == 2   ? text.arg(a[0], a[1])
                          : a.size() == 1 ? text.arg(a[0])
                                          : text);
        }
        std::fputs(UsageText().toUtf8().constData(), stderr);
        // The core is stopped on each return that follows a successful start.
        StopCore();
        return UsageError;
    }
    // A keyfile named on the command line wins over the one in the settings. The self-test takes
    // no keyfile.
    const QString keyfilePath = options.keyfilePath.isEmpty() ? settings.keyfilePath
                                                              : options.keyfilePath;
    int status = 0;
    switch (options.command) {
    case CliCommand::Encrypt: status = RunEncrypt(options, keyfilePath); break;
    case CliCommand::Decrypt: status = RunDecrypt(options, keyfilePath); break;
    case CliCommand::Keys: status = RunKeys(options, keyfilePath); break;
    case CliCommand::SelfTest: status = RunSelfTest(options); break;
    // Help and Version have returned above. Any other command leaves status at 0.
    default: break;
    }
    StopCore();
    return status;
}
