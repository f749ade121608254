// The adapter between velmora-cli and the logic it shares with the window: the message
// codec, the key list and the catalogue, each answering with the message the window
// would show.
#include "cli/CliCore.h"

#include "cli/Terminal.h"

#include "codec/EncDecMsg.h"
#include "codec/Envelope.h"
#include "codec/PlainMessageWindow.h"
#include "codec/TestGenerators.h"
#include "crypt/MessageBuffers.h"
#include "keys/KeyRules.h"
#include "keys/KeyfileCrypt.h"
#include "outside/OutsideLibraryError.h"
#include "outside/Vmr.h"
#include "shell/ParametersFile.h"
#include "support/Cp1252.h"
#include "support/DatePr2.h"
#include "support/FileProc.h"
#include "support/Folder.h"
#include "support/StrProc.h"
#include "support/Wipe.h"
#include "text/ProgramText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cmath>

namespace {

const QString CrLf = QStringLiteral("\r\n");

constexpr int NotRegularFileText = 485;

// The strings one message passes through; one set serves the whole run.
MessageBuffers Buffers;

// A key entry whose key is exactly the typed key, whatever characters it holds.
QString EntryForTypedKey(const QString& typedKey) { return CloseDateMark + typedKey; }

QString ProgramFolderPath()
{
    QString appData = GetSpecialFolderPath(CSIDL_APPDATA);
    if (appData.isEmpty())
        appData = QStringLiteral("/");
    return QDir(appData).filePath(ProgramFolderName());
}

bool CoreStarted = false;

} // namespace

CoreResult StartCore(int16_t languageIndex)
{
    LanguageIndex = languageIndex;
    if (const QString failure = LoadInstalledProgramText(QString::fromLatin1(CatalogueFileName));
        !failure.isEmpty())
        return {failure};
    try {
        Buffers.MessageWorkBuffer = QByteArray(MessageWorkBufferSize, '\0');
        if (Vmr::alb() == 0)
            return {GetText(173)};
    } catch (const OutsideLibraryError& e) {
        return {GetText(403).arg(QString::fromLocal8Bit(e.what()))};
    } catch (const std::bad_alloc&) {
        return {GetText(39) + u' ' + GetText(40)};
    }
    CoreStarted = true;
    return {};
}

void StopCore()
{
    if (!CoreStarted)
        return;
    try {
        Vmr::dalb();
    } catch (const OutsideLibraryError&) {
        // Ending anyway: the process gives everything back.
    }
    CoreStarted = false;
}

CliSettings ReadCliSettings(int16_t& languageIndex)
{
    CliSettings settings;
    settings.keyfilePath = QDir(ProgramFolderPath()).filePath(QString::fromLatin1(KeyfileName));
    const QString parametersPath =
        QDir(ProgramFolderPath()).filePath(QString::fromLatin1(ParametersFileName));
    if (const std::optional<Parameters> p = readParametersFile(parametersPath)) {
        settings.keyfilePath = p->keyfilePath;
        languageIndex = p->languageIndex == LanguageGerman ? LanguageGerman : LanguageEnglish;
    }
    LanguageIndex = languageIndex;
    return settings;
}

QString CoreText(int number) { return GetText(number); }

bool IsAdmissibleKey(const QString& typedKey) { return KeyIsAdmissible(typedKey); }

int KeyChecksumFor(const QString& typedKey) { return KeyChecksum(ReducedKey(typedKey)); }

QString AddedOnText(int32_t day) { return KeyDateText(day); }

CoreResult EncryptMessage(const QString& text, const QStringList& attachPaths,
                          const QString& typedKey, QByteArray& armour)
{
    PlainMessageWindow window;
    window.shownText = WithCrLf(text); // as the window's text box gives it
    for (int slot = 0; slot < 3 && slot < attachPaths.size(); ++slot)
        window.files[slot] = attachPaths[slot];
    window.keyEntry = EntryForTypedKey(typedKey);
    const MessageResult result = BuildAndEncryptMessage(window, Buffers);
    wipe(window.keyEntry);
    wipe(Buffers.EnvelopeText);
    if (!result.ok())
        return {result.message.text};
    armour = Buffers.ArmouredText;
    return {};
}

CoreResult DecryptMessage(const QByteArray& mail, const QString& typedKey, ReceivedMessage& message)
{
    PlainMessageWindow window;
    window.keyEntry = EntryForTypedKey(typedKey);
    // The armour is plain ASCII: any byte of a UTF-8 character is neither an armour nor a
    // control character, just as the window's one '?' for it.
    Buffers.ArmouredText = mail;
    const MessageResult result = DecryptArmouredText(window, Buffers);
    wipe(window.keyEntry);
    wipe(Buffers.DecryptedEnvelope);
    if (!result.ok()) {
        // The window speaks of the clipboard; here the mail came in on the input.
        if (result.message.text == GetText(152))
            return {GetText(470)};
        return {result.message.text};
    }
    message.text = WithoutCr(window.shownText);
    message.files.clear();
    for (int slot = 0; slot < 3; ++slot)
        if (!window.files[slot].isEmpty())
            message.files.push_back({window.files[slot], Buffers.AttachedFileData[slot]});
    return {};
}

bool KeyfileExists(const QString& path) { return FileExists(path); }

QString MissingKeyfileMessage(const QString& path)
{
    return GetText(353) + CrLf + path + CrLf + GetText(354);
}

CoreResult ReadKeyList(const QString& path, const QString& typedMasterKey,
                       std::vector<ListEntry>& entries, QString& warning)
{
    warning.clear();
    if (!FileExists(path))
        return {MissingKeyfileMessage(path)};
    // Only a regular file: a pipe or a device at the keyfile's place would wait or never end.
    QByteArray content;
    bool notRegular = false;
    const QString readError = ReadRegularFile(path, MaxKeyfileSize, content, notRegular);
    if (notRegular)
        return {GetText(NotRegularFileText).arg(path)};
    if (!readError.isEmpty())
        return {readError};
    if (content.size() > MaxKeyfileSize) {
        wipe(content);
        return {GetText(411).arg(path).arg(MaxKeyfileSize / (1024 * 1024))};
    }
    bool complete = false;
    const int32_t r = DecryptKeyList(Buffers.MessageWorkBuffer, content, typedMasterKey, entries,
                                     complete);
    wipe(content);
    // Nothing derived from the master key stays in the cipher library.
    if (!ForgetMasterKeyWork(Buffers.MessageWorkBuffer))
        return {GetText(450)};
    if (r <= 0)
        return {GetText(71) + QStringLiteral("  ") + KeyfileErrorText(r) + CrLf + GetText(72)};
    if (!complete)
        warning = GetText(402);
    return {};
}

namespace {

// The largest round the self-test builds: the text leaves room for files below the limit.
constexpr int TestMaxTextLength = 70000;

struct TestRound {
    QString key;
    QString text;
    std::vector<QByteArray> files;
};

// Key, text and files as the self-test window makes them.
TestRound MakeTestRound(UniformSource& u)
{
    TestRound round;
    round.key = RandomText(16, 64, false, u);
    QString sentence = TestSentence(u);
    sentence.replace(CrLf, QStringLiteral(" "));
    round.text = sentence + u'[' + GetText(112) + QStringLiteral("] ")
                 + RandomText(1, TestMaxTextLength, true, u);
    qint64 room = MaxMessageSize - 100 - round.text.size();
    const int count = static_cast<int>(std::floor(4 * SingleDraw(u)));
    for (int j = 0; j < count && room > 0; ++j) {
        round.files.push_back(RandomBytes(1, static_cast<int>(room), 0, 255, true, u));
        room -= round.files.back().size();
    }
    return round;
}

// The armoured block surrounded at random by sentences and line breaks.
QByteArray Decorate(const QByteArray& armour, UniformSource& u)
{
    QByteArray mail = armour;
    if (SingleDraw(u) > 0.5f) {
        const QByteArray pre = toCp1252(TestSentence(u));
        const float d = SingleDraw(u);
        mail = pre + (d > 0.5f ? "\r\n" : d > 0.25f ? "" : "\r\n\r\n") + mail;
    }
    if (SingleDraw(u) > 0.5f) {
        const QByteArray post = toCp1252(TestSentence(u));
        mail += (SingleDraw(u) > 0.5f ? "\r\n" : "\r\n\r\n") + post;
    }
    return mail;
}

} // namespace

CoreResult RunSelfTestRound(UniformSource& u, QString& summary)
{
    const TestRound round = MakeTestRound(u);
    PlainMessageWindow sender;
    sender.test.blnTest = true;
    QByteArray& envelope = Buffers.EnvelopeText;
    envelope = EnvelopeStart(toCp1252(round.text));
    QStringList names;
    for (const QByteArray& file : round.files) {
        names << RandomFileName(QString::fromLatin1(TestExtensions), u);
        EnvelopeAppendFile(envelope, toCp1252(names.back()), file);
    }
    EnvelopeFinish(envelope);
    summary = GetText(110) + QStringLiteral(" (") + QString::number(round.key.size()) + u' '
              + GetText(111) + QStringLiteral("), ") + GetText(113) + QStringLiteral(": ")
              + QString::number(round.text.size());
    for (int j = 0; j < names.size(); ++j)
        summary += QStringLiteral(", %1 (%2)").arg(names[j]).arg(round.files[j].size());

    if (const MessageResult sent = EncryptAndArmour(
            Buffers, ExtendedReducedKey(round.key).borrowed(), sender.test);
        !sent.ok())
        return {sent.message.text};

    PlainMessageWindow receiver;
    receiver.test.blnTest = true;
    receiver.test.strRandomKey = round.key;
    Buffers.ArmouredText = Decorate(Buffers.ArmouredText, u);
    if (!DecryptArmouredText(receiver, Buffers).ok())
        return {receiver.test.strTestErrMsg};
    if (receiver.test.strTestText2 != round.text)
        return {GetText(107)};
    for (int j = 0; j < int(round.files.size()); ++j)
        if (Buffers.AttachedFileData[j] != round.files[j])
            return {GetText(109) + u' ' + QString::number(j) + GetText(108)};
    return {};
}
