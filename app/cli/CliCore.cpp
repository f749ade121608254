// The adapter between velmora-cli and the logic it shares with the window. The message
// routines still tell their failures to the desktop seam, so while they run a recording
// desktop stands in and the first message it was given becomes the result.
#include "cli/CliCore.h"

#include "codec/CodecStrings.h"
#include "codec/CryptData.h"
#include "codec/EncDecMsg.h"
#include "codec/Envelope.h"
#include "codec/MessageWindow.h"
#include "codec/TestGenerators.h"
#include "keys/KeyRules.h"
#include "keys/KeyfileCrypt.h"
#include "keys/Wipe.h"
#include "outside/OutsideLibraryError.h"
#include "outside/Vmr.h"
#include "platform/Desktop.h"
#include "shell/ParametersFile.h"
#include "shell/ProgramText.h"
#include "shell/TextboxText.h"
#include "support/Cp1252.h"
#include "support/DatePr2.h"
#include "support/FileProc.h"
#include "support/Folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cmath>

#ifndef VMR_INSTALL_DATADIR
#define VMR_INSTALL_DATADIR ""
#endif
#ifndef VMR_RELATIVE_DATADIR
#define VMR_RELATIVE_DATADIR "share/velmora"
#endif

namespace {

const QString CrLf = QStringLiteral("\r\n");

// A desktop without a screen: keeps what it is told, answers every question with its
// first button.
class RecordingDesktop : public Desktop {
public:
    RecordingDesktop() : previous_(&desktop()) { setDesktop(this); }
    ~RecordingDesktop() override { setDesktop(previous_); }
    RecordingDesktop(const RecordingDesktop&) = delete;
    RecordingDesktop& operator=(const RecordingDesktop&) = delete;

    MsgAnswer messageBox(const QString& text, MsgIcon, MsgButtons buttons, const QString&) override
    {
        if (first_.isEmpty())
            first_ = text;
        return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel ? MsgAnswer::Yes
                                                                                 : MsgAnswer::Ok;
    }
    int showModal(QDialog&) override { return 0; }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&, bool) override
    {
        return {};
    }
    void clipboardClear() override {}
    void clipboardSetText(const QString&) override {}
    QString clipboardText() override { return {}; }
    void watchClipboard(QObject*, std::function<void()>) override {}
    void processEvents() override {}
    void waitMs(int) override {}
    void endProgram(int) override { ended_ = true; }
    bool hasEnded() const override { return ended_; }

    // The first message shown, or the fallback when a step failed without one.
    CoreResult failure(const QString& fallback) const
    {
        return {first_.isEmpty() ? fallback : first_};
    }

private:
    Desktop* previous_;
    QString first_;
    bool ended_ = false;
};

// The main window's message controls as plain values: the text and file fileSlots being
// sent, or what a decryption put into them.
class TerminalWindow : public MessageWindow {
public:
    SelfTestLink test;
    QString text_;
    std::array<QString, 3> fileSlots;
    QString keyEntry;

    SelfTestLink& selfTest() override { return test; }
    QString text() const override { return text_; }
    bool setText(const QString& t) override
    {
        text_ = t;
        return true;
    }
    QString slotText(int slot) const override { return fileSlots[slot]; }
    void setSlotText(int slot, const QString& t) override { fileSlots[slot] = t; }
    void showSlotSize(int, const QString&) override {}
    void clearReceivedSlot(int slot) override { fileSlots[slot].clear(); }
    QString selectedKeyEntry() const override { return keyEntry; }
    void selectDecryptMode() override {}
};

// A key entry whose key is exactly the typed key, whatever characters it holds.
QString EntryForTypedKey(const QString& typedKey) { return CloseDateMark + typedKey; }

QString ProgramFolderName()
{
    const QString name = GetText(316);
    return name.trimmed().isEmpty() ? QStringLiteral("velmora") : name;
}

QString ProgramFolderPath()
{
    QString appData = GetSpecialFolderPath(CSIDL_APPDATA);
    if (appData.isEmpty())
        appData = QStringLiteral("/");
    return QDir(appData).filePath(ProgramFolderName());
}

// Beside the program first (the build tree), else where the installation puts it.
QString CataloguePath()
{
    const QString name = QStringLiteral("vmr_text.dat");
    const QDir programFolder(QCoreApplication::applicationDirPath());
    const QString candidates[] = {
        programFolder.filePath(name),
        programFolder.filePath(QStringLiteral("../" VMR_RELATIVE_DATADIR "/") + name),
        QStringLiteral(VMR_INSTALL_DATADIR "/") + name,
    };
    for (const QString& candidate : candidates)
        if (QFile::exists(candidate))
            return QDir::cleanPath(candidate);
    return candidates[0];
}

bool CoreStarted = false;

} // namespace

CoreResult StartCore(int16_t languageIndex)
{
    RecordingDesktop recorder;
    LanguageIndex = languageIndex;
    if (!LoadProgramTextFrom(CataloguePath()))
        return recorder.failure(QStringLiteral("No program text was read."));
    try {
        MessageWorkBuffer = QByteArray(MessageWorkBufferSize, '\0');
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
    settings.keyfilePath = QDir(ProgramFolderPath()).filePath(QStringLiteral("vmr.dat"));
    QFile file(QDir(ProgramFolderPath()).filePath(QStringLiteral("vmr.usr")));
    // A sane parameters file is a few hundred bytes; anything far larger is damaged.
    if (file.open(QIODevice::ReadOnly) && file.size() <= 64 * 1024) {
        if (const std::optional<Parameters> p = parseParametersFile(file.readAll())) {
            settings.keyfilePath = p->keyfilePath;
            languageIndex = p->languageIndex == LanguageGerman ? LanguageGerman : LanguageEnglish;
        }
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
    RecordingDesktop recorder;
    TerminalWindow window;
    window.text_ = WithCrLf(text);  // as the window's text box gives it
    for (int slot = 0; slot < 3 && slot < attachPaths.size(); ++slot)
        window.fileSlots[slot] = attachPaths[slot];
    window.keyEntry = EntryForTypedKey(typedKey);
    // On success the window's notice of it is all the recorder holds; it is not a result.
    const int r = BuildAndEncryptMessage(window);
    wipe(window.keyEntry);
    WipeBytes(EnvelopeText);
    if (r <= 0)
        return recorder.failure(GetText(359));
    armour = ArmouredText;
    return {};
}

CoreResult DecryptMessage(const QByteArray& mail, const QString& typedKey, ReceivedMessage& message)
{
    RecordingDesktop recorder;
    TerminalWindow window;
    window.keyEntry = EntryForTypedKey(typedKey);
    // The armour is plain ASCII: any byte of a UTF-8 character is neither an armour nor a
    // control character, just as the window's one '?' for it.
    ArmouredText = mail;
    const bool ok = DecryptClipboardMessage(window);
    wipe(window.keyEntry);
    WipeBytes(DecryptedEnvelope);
    if (!ok) {
        CoreResult failure = recorder.failure(GetText(155));
        // The window speaks of the clipboard; here the mail came in on the input.
        if (failure.message == GetText(152))
            failure.message = GetText(470);
        return failure;
    }
    message.text = WithoutCr(window.text_);
    message.files.clear();
    for (int slot = 0; slot < 3; ++slot)
        if (!window.fileSlots[slot].isEmpty())
            message.files.push_back({window.fileSlots[slot], AttachedFileData[slot]});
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
    QByteArray content;
    const QString readError = ReadKeyfileBytes(path, content);
    if (!readError.isEmpty())
        return {readError};
    bool complete = false;
    const int32_t r = DecryptKeyList(content, typedMasterKey, entries, complete);
    wipe(content);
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
    RecordingDesktop recorder;
    TerminalWindow sender;
    sender.test.blnTest = true;
    EnvelopeText = EnvelopeStart(toCp1252(round.text));
    QStringList names;
    for (const QByteArray& file : round.files) {
        names << RandomFileName(QString::fromLatin1(TestExtensions), u);
        EnvelopeAppendFile(EnvelopeText, toCp1252(names.back()), file);
    }
    EnvelopeFinish(EnvelopeText);
    summary = GetText(110) + QStringLiteral(" (") + QString::number(round.key.size()) + u' '
            + GetText(111) + QStringLiteral("), ") + GetText(113) + QStringLiteral(": ")
            + QString::number(round.text.size());
    for (int j = 0; j < names.size(); ++j)
        summary += QStringLiteral(", %1 (%2)").arg(names[j]).arg(round.files[j].size());

    if (EncryptAndArmour(ExtendedReducedKey(round.key), sender.test) <= 0)
        return recorder.failure(sender.test.strTestErrMsg);

    TerminalWindow receiver;
    receiver.test.blnTest = true;
    receiver.test.strRandomKey = round.key;
    ArmouredText = Decorate(ArmouredText, u);
    if (!DecryptClipboardMessage(receiver))
        return {receiver.test.strTestErrMsg};
    if (receiver.test.strTestText2 != round.text)
        return {GetText(107)};
    for (int j = 0; j < int(round.files.size()); ++j)
        if (AttachedFileData[j] != round.files[j])
            return {GetText(109) + u' ' + QString::number(j) + GetText(108)};
    return {};
}
