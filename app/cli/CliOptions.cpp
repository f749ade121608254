/*
 * Turns the argument list into one CliOptions value without printing anything. Help and version
 * are looked for first across all arguments. After that, the first argument must be a command, and
 * every later argument must be an option, written as "--name=value" or as "--name value". Each
 * option is checked against the commands that take it. Any usage error returns at once, with
 * usageText set to a catalogue number and usageArgs holding its arguments. The caller must test
 * usageText, because the command may already be set when parsing fails.
 */
#include "cli/CliOptions.h"

#include <map>

namespace {

// Catalogue texts of usage errors.
constexpr int UnknownCommand = 460;
constexpr int UnknownOption = 461;
constexpr int MissingValue = 462;
constexpr int OneKeyNeeded = 463;
constexpr int TooManyAttachments = 464;
constexpr int OptionNotForCommand = 465;
constexpr int BadNumber = 466;

// A command is recognised only as the very first argument and only by exact spelling, so an option
// placed before it is reported as an unknown command.
const std::map<QString, CliCommand> Commands = {
    {QStringLiteral("encrypt"), CliCommand::Encrypt},
    {QStringLiteral("decrypt"), CliCommand::Decrypt},
    {QStringLiteral("keys"), CliCommand::Keys},
    {QStringLiteral("selftest"), CliCommand::SelfTest},
};

// Which commands take an option.
bool Allowed(CliCommand command, const QString& option)
{
    // Options shared by encrypt and decrypt are allowed only when this is true.
    const bool message = command == CliCommand::Encrypt || command == CliCommand::Decrypt;
    if (option == u"--key-file" || option == u"--key" || option == u"--in" || option == u"--out"
        || option == u"--force")
        return message;
    if (option == u"--keyfile" || option == u"--master-key-fd")
        return message || command == CliCommand::Keys;
    if (option == u"--attach")
        return command == CliCommand::Encrypt;
    if (option == u"--save-to")
        return command == CliCommand::Decrypt;
    if (option == u"--rounds")
        return command == CliCommand::SelfTest;
    // Any other string, including a bare word or a single-dash form, belongs to no command, so the
    // parser reports it as an unknown option.
    return false;
}

bool TakesValue(const QString& option) { return option != u"--force"; }

bool ReadNumber(const QString& text, int lowest, int highest, int& value)
{
    bool ok = false;
    // Both the parse and the range check happen on the 64-bit value before narrowing, so
    // "5000000000" is refused rather than wrapped, and empty or non-numeric text fails through ok.
    const long long n = text.toLongLong(&ok);
    if (!ok || n < lowest || n > highest)
        return false;
    value = static_cast<int>(n);
    return true;
}

} // namespace

CliOptions ParseCliOptions(const QStringList& arguments)
{
    CliOptions o;
    auto fail = [&o](int text, QStringList args) {
        o.usageText = text;
        o.usageArgs = std::move(args);
        return o;
    };
    // Help and version win wherever they stand.
    for (const QString& a : arguments) {
        // This loop runs before the version loop, so "--version --help" gives Help, and "frob
        // --help" gives Help rather than an unknown command.
        if (a == u"--help" || a == u"-h") {
            o.command = CliCommand::Help;
            return o;
        }
    }
    for (const QString& a : arguments) {
        if (a == u"--version") {
            o.command = CliCommand::Version;
            return o;
        }
    }
    if (arguments.isEmpty())
        return fail(NoCommandGiven, {});
    const auto found = Commands.find(arguments.first());
    if (found == Commands.end())
        return fail(UnknownCommand, {arguments.first()});
    o.command = found->second;
    const QString commandName = arguments.first();

    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString option = arguments[i];
        QString value;
        bool hasValue = false;
        // Only the first '=' splits the argument, so "--key=a=b" gives option "--key" with value
        // "a=b", and "--key=" gives an empty value.
        if (const qsizetype eq = option.indexOf(u'='); option.startsWith(u"--") && eq > 0) {
            value = option.mid(eq + 1);
            option = option.left(eq);
            hasValue = true;
        }
        // An option no command knows is reported as unknown; a known option used with the wrong
        // command is reported together with the command as it was typed.
        if (!Allowed(CliCommand::Encrypt, option) && !Allowed(CliCommand::Decrypt, option)
            && !Allowed(CliCommand::Keys, option) && !Allowed(CliCommand::SelfTest, option))
            return fail(UnknownOption, {option});
        if (!Allowed(o.command, option))
            return fail(OptionNotForCommand, {option, commandName});
        if (TakesValue(option) && !hasValue) {
            if (i + 1 >= arguments.size())
                return fail(MissingValue, {option});
            // The next argument is taken as the value whatever it looks like, so "--in --force"
            // reads a file named "--force".
            value = arguments[++i];
        } else if (!TakesValue(option) && hasValue) {
            return fail(UnknownOption, {arguments[i]});
        }

        if (option == u"--key-file") {
            o.keyFile = value;
        } else if (option == u"--key") {
            o.keyName = value;
        } else if (option == u"--keyfile") {
            o.keyfilePath = value;
        } else if (option == u"--master-key-fd") {
            if (!ReadNumber(value, 0, 1 << 20, o.masterKeyFd))
                return fail(BadNumber, {option, value});
        } else if (option == u"--attach") {
            // The fourth --attach fails; every other option repeated simply keeps its last value.
            if (o.attachPaths.size() == 3)
                return fail(TooManyAttachments, {});
            o.attachPaths << value;
        } else if (option == u"--in") {
            o.inPath = value;
        } else if (option == u"--out") {
            o.outPath = value;
        } else if (option == u"--save-to") {
            o.saveTo = value;
        } else if (option == u"--force") {
            o.force = true;
        } else if (option == u"--rounds") {
            if (!ReadNumber(value, 1, MaxSelfTestRounds, o.rounds))
                return fail(BadNumber, {option, value});
        }
    }
    const bool message = o.command == CliCommand::Encrypt || o.command == CliCommand::Decrypt;
    // Equal emptiness means neither key source was given or both were; an empty "--key=" counts as
    // not given.
    if (message && o.keyFile.isEmpty() == o.keyName.isEmpty())
        return fail(OneKeyNeeded, {});
    return o;
}
