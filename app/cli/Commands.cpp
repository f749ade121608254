#include "cli/Commands.h"

#include "cli/CliCore.h"
#include "cli/CliText.h"
#include "cli/KeyChoice.h"
#include "cli/OutputFiles.h"
#include "cli/Terminal.h"
#include "codec/SizeText.h"
#include "codec/UniformSource.h"
#include "crypt/MessageBuffers.h"
#include "support/FileProc.h"
#include "support/Wipe.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace {

// Catalogue texts of velmora-cli.
constexpr int KeyNameNotFound = 475;
constexpr int KeyNameAmbiguous = 476;
constexpr int KeyFromFileNotAdmissible = 468;
constexpr int MasterKeyNotAdmissible = 469;
constexpr int StandardInputUnreadable = 473;
constexpr int NoTerminal = 474;
constexpr int MasterKeyUnreadable = 477;
constexpr int AttachedNotSaved = 478;
constexpr int AttachedSaved = 479;
constexpr int CannotWrite = 472;
constexpr int SameNameTwice = 467;
constexpr int NotRegularFile = 485;
constexpr int InputTooLarge = 486;
constexpr int NoLineBreakWithin = 487;
constexpr int StandardOutputUnwritable = 488;
// Texts the window uses for the same things.
constexpr int CannotReadFile = 179;
constexpr int EnterMasterKey = 123;
constexpr int KeyRuleHint = 124;
constexpr int RoundText = 105;
constexpr int RoundSucceeded = 104;

constexpr int Failed = 1;

int Fail(const QString& message)
{
    PrintToStderr(message);
    return Failed;
}

// The largest mail decrypt reads: far beyond any message, as the window's text box.
constexpr qsizetype LargestMail = 64LL * 1024 * 1024;
const QString LargestMailText = QStringLiteral("64 MiB");
// Enough bytes for any UTF-8 text of one character more than a message can hold, so the
// size check still sees a text that is too long.
constexpr qsizetype LargestText = 4LL * (MaxMessageSize + 1);

// Reads the input the options name; the failure's message, else "".
QString ReadInputOrExplain(const QString& path, qsizetype limit, QByteArray& bytes)
{
    const QString error = ReadInput(path, limit, bytes);
    if (error.isEmpty())
        return {};
    if (IsStandardStream(path))
        return CoreText(StandardInputUnreadable).arg(error);
    return CoreText(CannotReadFile) + u' ' + path + QStringLiteral(": ") + error;
}

void WipeEntries(std::vector<ListEntry>& entries)
{
    for (ListEntry& entry : entries)
        wipe(entry.text);
}

// The master key, typed or from the descriptor; the failure's message, else "".
QString MasterKey(const CliOptions& o, QString& key)
{
    const MasterKeyRead read = ReadMasterKey(o.masterKeyFd,
                                             CoreText(EnterMasterKey) + QStringLiteral(": "), key);
    if (read.noTerminal)
        return CoreText(NoTerminal);
    if (read.tooLong)
        return CoreText(MasterKeyUnreadable)
            .arg(CoreText(NoLineBreakWithin).arg(FormatBytes(LongestKeyLine, false)));
    if (!read.error.isEmpty())
        return CoreText(MasterKeyUnreadable).arg(read.error);
    if (!IsAdmissibleKey(key))
        return CoreText(MasterKeyNotAdmissible).arg(CoreText(KeyRuleHint));
    return {};
}

// The key list, after asking for the master key; the failure's message, else "".
QString KeyList(const CliOptions& o, const QString& keyfilePath, std::vector<ListEntry>& entries)
{
    if (!KeyfileExists(keyfilePath))
        return MissingKeyfileMessage(keyfilePath);
    // Told before the master key is asked for; reading checks it again.
    if (!IsRegularFile(keyfilePath))
        return CoreText(NotRegularFile).arg(keyfilePath);
    QString master;
    QString failure = MasterKey(o, master);
    if (failure.isEmpty()) {
        QString warning;
        failure = ReadKeyList(keyfilePath, master, entries, warning).message;
        if (!warning.isEmpty())
            PrintToStderr(warning);
    }
    wipe(master);
    return failure;
}

// The correspondent's key as typed, from --key-file or the key list; the failure's
// message, else "".
QString CorrespondentKey(const CliOptions& o, const QString& keyfilePath, QString& key)
{
    if (!o.keyFile.isEmpty()) {
        bool notRegular = false;
        const QString error = ReadFirstLine(o.keyFile, key, notRegular);
        if (notRegular)
            return CoreText(NotRegularFile).arg(o.keyFile);
        if (!error.isEmpty())
            return CoreText(CannotReadFile) + u' ' + o.keyFile + QStringLiteral(": ") + error;
        if (!IsAdmissibleKey(key))
            return CoreText(KeyFromFileNotAdmissible).arg(o.keyFile, CoreText(KeyRuleHint));
        return {};
    }
    std::vector<ListEntry> entries;
    if (const QString failure = KeyList(o, keyfilePath, entries); !failure.isEmpty())
        return failure;
    QStringList matches;
    const int found = FindEntryByName(entries, o.keyName, matches);
    if (found >= 0)
        key = EntryKey(entries[found].text);
    WipeEntries(entries);
    if (found == -1)
        return CoreText(KeyNameNotFound).arg(o.keyName);
    if (found == -2)
        return CoreText(KeyNameAmbiguous).arg(o.keyName) + u'\n' + matches.join(u'\n');
    return {};
}

// The message for a failed write to standard output, else "".
QString WriteToStandardOutput(const QByteArray& bytes)
{
    const QString error = WriteStandardOutput(bytes);
    return error.isEmpty() ? QString() : CoreText(StandardOutputUnwritable).arg(error);
}

// Puts the staged files in place and then writes bytes to standard output unless --out
// took them; a failure of either leaves every file as it was. The message, else "".
QString FinishOutputs(const CliOptions& o, OutputFiles& files, const QByteArray& bytes)
{
    if (const QString failure = files.commit(); !failure.isEmpty())
        return failure;
    if (IsStandardStream(o.outPath))
        if (const QString failure = WriteToStandardOutput(bytes); !failure.isEmpty()) {
            files.undo();
            return failure;
        }
    return {};
}

// What a message command reads, so that none of its outputs replaces it.
void ProtectInputs(const CliOptions& o, const QString& keyfilePath, OutputFiles& files)
{
    files.protectStandardStreams();
    files.protect(o.inPath);
    files.protect(o.keyFile);
    files.protect(keyfilePath);
    for (const QString& attached : o.attachPaths)
        files.protect(attached);
}

// The message when folder is not a folder received files can be saved in, else "".
QString MissingFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return {};
    return CoreText(CannotWrite).arg(folder, SystemErrorText(info.exists() ? ENOTDIR : ENOENT));
}

QByteArray WithLf(const QByteArray& crlfLines)
{
    QByteArray lines = crlfLines;
    return lines.replace("\r\n", "\n");
}

// The received files written beside their places in the folder, refused where one would
// be replaced without --force or two share a name; the failure's message, else "".
QString StageReceivedFiles(const ReceivedMessage& message, const QString& folder,
                           OutputFiles& files, QStringList& paths)
{
    if (const QString missing = MissingFolder(folder); !missing.isEmpty())
        return missing;
    for (const ReceivedFile& file : message.files) {
        const QString path = QDir(folder).filePath(file.name);
        if (paths.contains(path))
            return CoreText(SameNameTwice).arg(file.name);
        if (const QString failure = files.stage(path, file.content); !failure.isEmpty())
            return failure;
        paths << path;
    }
    return {};
}

} // namespace

int RunEncrypt(const CliOptions& o, const QString& keyfilePath)
{
    OutputFiles files(o.force);
    ProtectInputs(o, keyfilePath, files);
    if (!IsStandardStream(o.outPath))
        if (const QString refused = files.refusal(o.outPath); !refused.isEmpty())
            return Fail(refused);
    QString key;
    if (const QString failure = CorrespondentKey(o, keyfilePath, key); !failure.isEmpty())
        return Fail(failure);
    QByteArray input;
    QString failure = ReadInputOrExplain(o.inPath, LargestText, input);
    QByteArray armour;
    if (failure.isEmpty())
        failure = EncryptMessage(DecodeUserText(input), o.attachPaths, key, armour).message;
    wipe(key);
    wipe(input);
    armour = WithLf(armour);
    if (failure.isEmpty() && !IsStandardStream(o.outPath))
        failure = files.stage(o.outPath, armour);
    if (failure.isEmpty())
        failure = FinishOutputs(o, files, armour);
    if (!failure.isEmpty())
        return Fail(failure);
    files.finish();
    return 0;
}

int RunDecrypt(const CliOptions& o, const QString& keyfilePath)
{
    OutputFiles files(o.force);
    ProtectInputs(o, keyfilePath, files);
    if (!IsStandardStream(o.outPath))
        if (const QString refused = files.refusal(o.outPath); !refused.isEmpty())
            return Fail(refused);
    if (!o.saveTo.isEmpty())
        if (const QString missing = MissingFolder(o.saveTo); !missing.isEmpty())
            return Fail(missing);
    QString key;
    if (const QString failure = CorrespondentKey(o, keyfilePath, key); !failure.isEmpty())
        return Fail(failure);
    QByteArray mail;
    QString failure = ReadInputOrExplain(o.inPath, LargestMail, mail);
    if (failure.isEmpty() && mail.size() > LargestMail)
        failure = CoreText(InputTooLarge).arg(LargestMailText);
    ReceivedMessage message;
    if (failure.isEmpty())
        failure = DecryptMessage(mail, key, message).message;
    wipe(key);
    if (!failure.isEmpty())
        return Fail(failure);

    // Every file is written beside its place first; only when all were written, and the
    // text too, are they put in place.
    QStringList paths;
    const QByteArray text = message.text.toUtf8();
    if (!o.saveTo.isEmpty())
        failure = StageReceivedFiles(message, o.saveTo, files, paths);
    if (failure.isEmpty() && !IsStandardStream(o.outPath))
        failure = files.stage(o.outPath, text);
    if (failure.isEmpty())
        failure = FinishOutputs(o, files, text);
    if (!failure.isEmpty())
        return Fail(failure);
    files.finish();
    for (int i = 0; i < int(message.files.size()); ++i) {
        const QString size = FormatBytes(message.files[i].content.size(), false);
        PrintToStderr(paths.isEmpty() ? CoreText(AttachedNotSaved).arg(message.files[i].name, size)
                                      : CoreText(AttachedSaved).arg(paths[i], size));
    }
    return 0;
}

int RunKeys(const CliOptions& o, const QString& keyfilePath)
{
    std::vector<ListEntry> entries;
    if (const QString failure = KeyList(o, keyfilePath, entries); !failure.isEmpty())
        return Fail(failure);
    const QString lines = KeyListLines(entries);
    WipeEntries(entries);
    const QString failure = WriteToStandardOutput(lines.toUtf8());
    return failure.isEmpty() ? 0 : Fail(failure);
}

int RunSelfTest(const CliOptions& o)
{
    UniformRandom random(UniformRandom::timerSeed());
    for (int round = 1; round <= o.rounds; ++round) {
        QString summary;
        const CoreResult result = RunSelfTestRound(random, summary);
        const QString line = CoreText(RoundText) + QStringLiteral(" #") + QString::number(round)
                             + QStringLiteral(": ") + summary + QStringLiteral(": ")
                             + (result.ok() ? CoreText(RoundSucceeded) : result.message) + u'\n';
        if (const QString failure = WriteToStandardOutput(line.toUtf8()); !failure.isEmpty())
            return Fail(failure);
        if (!result.ok())
            return Fail(result.message);
    }
    return 0;
}
