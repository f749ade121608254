#include "codec/EncDecMsg.h"

#include "codec/Envelope.h"
#include "codec/MailLayouts.h"
#include "codec/SizeText.h"
#include "crypt/CryptData.h"
#include "keys/KeyListEntry.h"
#include "keys/KeyRules.h"
#include "outside/Vmr.h"
#include "support/Cp1252.h"
#include "support/Wipe.h"
#include "text/ProgramText.h"

#include <QFile>
#include <QFileInfo>

#include <new>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {

const QString CrLf = QStringLiteral("\r\n");

UserMessage Warning(const QString& text, int titleNumber)
{
    return {text, MsgIcon::Exclamation, GetText(titleNumber)};
}

MessageResult Failed(const UserMessage& message, int code = 0) { return {code, message, false}; }

// A failure of the cipher path: its message, and its text kept for the self-test's report.
MessageResult CryptFailure(int textNumber, SelfTestLink& test, int storedNumber = 0, int code = 0)
{
    test.strTestErrMsg = GetText(storedNumber ? storedNumber : textNumber);
    return Failed(Warning(GetText(textNumber), 13), code);
}

// The character at index, whole when it is a surrogate pair, and its code point.
QString DescribeCharacter(const QString& text, int index)
{
    char32_t code = text.at(index).unicode();
    QString ch = text.mid(index, 1);
    if (text.at(index).isHighSurrogate() && index + 1 < text.size()
        && text.at(index + 1).isLowSurrogate()) {
        code = QChar::surrogateToUcs4(text.at(index), text.at(index + 1));
        ch = text.mid(index, 2);
    }
    const QChar::Category category = QChar::category(code);
    if (category == QChar::Other_Control || category == QChar::Other_Format)
        ch.clear(); // invisible: the code point alone names it
    const QString hex = QString::number(static_cast<uint>(code), 16).toUpper();
    const QString point = QStringLiteral("U+") + hex.rightJustified(4, u'0');
    return ch.isEmpty() ? point : QStringLiteral("%1 (%2)").arg(ch, point);
}

QString BlankTrimmed(const QString& s) { return TrimBlanks(s); }

// Room for the largest envelope: text and files up to the limit, three names and the
// length fields. Reserved up front, the envelope never grows out of a buffer that would
// be let go with the message in it.
constexpr qsizetype EnvelopeRoom = MaxMessageSize + 4096;

// After every message command, whatever its end: the buffers that held the message on its
// way are overwritten, and the cipher library forgets the key and what it worked on. What
// the window shows, the armour for the clipboard and the received files stay.
MessageResult ForgetMessageWork(MessageResult result, MessageBuffers& buffers)
{
    wipe(buffers.EnvelopeText);
    wipe(buffers.DecryptedEnvelope);
    wipe(buffers.FileReadBuffer);
    if (!ForgetCipherWork(buffers.MessageWorkBuffer)) {
        // Later commands would fail without a reason given; this one's outcome stands.
        const UserMessage lost{GetText(450), MsgIcon::Critical, GetText(174)};
        if (result.ok() || result.message.text.isEmpty())
            result.message = lost;
        else
            result.message.text += CrLf + CrLf + lost.text;
    }
    return result;
}

// The library is asked once per character code rather than once per character of the
// text. False when no alphabet has been built.
bool BuildArmourSet(ArmourSet& armour)
{
    for (int code = 0; code < 256; ++code) {
        const std::optional<bool> isArmour = IsArmourCharacter(code);
        if (!isArmour)
            return false;
        armour[code] = *isArmour;
    }
    return true;
}

} // namespace

QString NonCp1252Message(const QString& text, int index)
{
    return GetText(400).arg(DescribeCharacter(text, index));
}

QString FileNameRefusal(const QString& name)
{
    // A tab would end the name inside the envelope; other control characters reach the
    // receiver as something else.
    for (int i = 0; i < name.size(); ++i)
        if (name.at(i).category() == QChar::Other_Control)
            return GetText(410).arg(name, DescribeCharacter(name, i));
    if (firstNonCp1252(name) >= 0)
        return GetText(404).arg(name);
    return {};
}

UserMessage TooLargeMessage(const QString& s)
{
    return Warning(s + CrLf + CrLf + GetText(57) + u' ' + FormatSizeBothUnits(MaxMessageSize, false)
                       + u'.',
                   58);
}

QString GetSelectedKey(const MessageWindow& window) { return EntryKey(window.selectedKeyEntry()); }

QString ReadFileBytes(const QString& path, QByteArray& out)
{
    if (!QFileInfo(path).isFile())
        return QStringLiteral("File not found");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    try {
        QByteArray content = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return file.errorString();
        out = std::move(content);
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Out of memory");
    }
    return {};
}

namespace {

MessageResult EncryptEnvelope(MessageBuffers& buffers, const QString& key, SelfTestLink& test)
{
    QByteArray& ArmouredText = buffers.ArmouredText;
    QByteArray& MessageWorkBuffer = buffers.MessageWorkBuffer;
    const int r = CryptData(MessageWorkBuffer, buffers.EnvelopeText, ArmouredText, key, true);
    if (r <= 0) {
        const int number = r == CryptOutOfMemory    ? 356
                           : r == CryptOtherFailure ? 357
                           : r < 0                  ? 358
                                                    : 359;
        return CryptFailure(number, test, 0, r);
    }
    int a = -1;
    try {
        RenewMessageWorkBuffer(MessageWorkBuffer);
        // The armour writes its padding and trailer (up to 5 bytes) after the data.
        QByteArray input = ArmouredText;
        const int32_t length = static_cast<int32_t>(input.size());
        input.append(5, '\0');
        a = Vmr::cob(reinterpret_cast<uint8_t*>(input.data()), length,
                     reinterpret_cast<uint8_t*>(MessageWorkBuffer.data()),
                     static_cast<int32_t>(MessageWorkBuffer.size()));
        if (a > MessageWorkBuffer.size())
            a = -1;
    } catch (...) {
        a = -1;
    }
    if (a <= 0)
        return CryptFailure(a == 0 ? 359 : 358, test, 0, a);
    ArmouredText = MessageWorkBuffer.left(a);
    MessageResult armoured{a, {}, false};
    if (!test.blnTest)
        armoured.message = {GetText(146), MsgIcon::None, GetText(147)};
    return armoured;
}

MessageResult BuildEnvelopeAndEncrypt(const QString& text, MessageWindow& window,
                                      MessageBuffers& buffers)
{
    if (text.size() > MaxMessageSize)
        return Failed(TooLargeMessage(GetText(342)));
    // The envelope carries single-byte text; anything else is refused, never replaced.
    if (const int bad = firstNonCp1252(text); bad >= 0)
        return Failed(Warning(NonCp1252Message(text, bad), 51));
    qint64 total = text.size();
    QByteArray& EnvelopeText = buffers.EnvelopeText;
    wipe(EnvelopeText);
    EnvelopeText.reserve(EnvelopeRoom);
    {
        QByteArray textBytes = toCp1252(text);
        QByteArray start = EnvelopeStart(textBytes);
        EnvelopeText.append(start);
        wipe(start);
        wipe(textBytes);
    }
    bool tooLarge = false;

    for (int slot = 0; slot < 3; ++slot) {
        const QString path = BlankTrimmed(window.slotText(slot));
        if (path.isEmpty())
            continue;
        const QFileInfo info(path);
        if (!info.isFile())
            return Failed(Warning(path + u' ' + GetText(177), 51));
        const qint64 size = info.size();
        if (size == 0)
            return Failed(
                Warning(path + u' ' + GetText(118) + QStringLiteral("  ") + GetText(178), 51));
        total += size;
        if (total > MaxMessageSize) {
            tooLarge = true; // not read; later slots are still checked
            continue;
        }
        const QString name = FileNameWithoutFolder(path);
        if (const QString refusal = FileNameRefusal(name); !refusal.isEmpty())
            return Failed(Warning(refusal, 51));
        const QString err = ReadFileBytes(path, buffers.FileReadBuffer);
        if (!err.isEmpty())
            return Failed(
                {GetText(179) + u' ' + path + QStringLiteral(": ") + err, MsgIcon::None, {}});
        EnvelopeAppendFile(EnvelopeText, toCp1252(name), buffers.FileReadBuffer);
        wipe(buffers.FileReadBuffer);
    }
    EnvelopeFinish(EnvelopeText);

    if (EnvelopeText.size() <= 3)
        return Failed(Warning(GetText(340), 51));
    if (tooLarge)
        return Failed(TooLargeMessage(GetText(341) + QStringLiteral(": ")
                                      + FormatBytes(total, false) + QStringLiteral(" (")
                                      + FormatKilobytes(total) + u')'));
    QString typedKey = GetSelectedKey(window);
    const SecretText key = ExtendedReducedKey(typedKey);
    wipe(typedKey);
    if (key.isEmpty()) // an entry without a key, only from a damaged or foreign keyfile
        return Failed(Warning(GetText(401), 13));
    return EncryptEnvelope(buffers, key.borrowed(), window.selfTest());
}

} // namespace

MessageResult BuildAndEncryptMessage(MessageWindow& window, MessageBuffers& buffers)
{
    QString text = window.text();
    MessageResult result = BuildEnvelopeAndEncrypt(text, window, buffers);
    wipe(text);
    return ForgetMessageWork(std::move(result), buffers);
}

MessageResult EncryptAndArmour(MessageBuffers& buffers, const QString& key, SelfTestLink& test)
{
    return ForgetMessageWork(EncryptEnvelope(buffers, key, test), buffers);
}

std::optional<bool> IsArmourCharacter(int code)
{
    const int32_t r = Vmr::cci(code);
    if (r == -2)
        return std::nullopt;
    return r >= 0;
}

MessageResult NoArmourAlphabet() { return {0, {GetText(148), MsgIcon::None, {}}, true}; }

namespace {

// Unarmours ArmouredText into the work buffer: the ciphertext's length, or what a wrong key
// or a damaged or incomplete copy made of the trailer (0 or less). The library writes 3 bytes
// per 4 characters, so a block too long for the buffer (never a real message) is refused
// here, with no result: the library's own -1 may equally come from such a trailer.
std::optional<int32_t> Unarmour(MessageBuffers& buffers)
{
    const QByteArray& ArmouredText = buffers.ArmouredText;
    QByteArray& MessageWorkBuffer = buffers.MessageWorkBuffer;
    qsizetype characters = 0;
    for (char c : std::as_const(ArmouredText))
        if (c != '\r' && c != '\n')
            ++characters;
    const qsizetype needed = (characters + 3) / 4 * 3;
    if (needed > MessageWorkBufferSize)
        return std::nullopt;
    RenewMessageWorkBuffer(MessageWorkBuffer);
    QByteArray input = ArmouredText; // the library rewrites its input
    const int32_t r = Vmr::dcob(reinterpret_cast<uint8_t*>(input.data()),
                                static_cast<int32_t>(input.size()),
                                reinterpret_cast<uint8_t*>(MessageWorkBuffer.data()),
                                static_cast<int32_t>(MessageWorkBuffer.size()));
    if (r > needed)
        throw std::logic_error("unarmoured length beyond the bytes written");
    return r;
}

// Puts what the split read into the window; the text box falls back to the first
// 10240 characters when it refuses the whole text.
void ShowEnvelopeParts(const EnvelopeParts& parts, MessageWindow& window,
                       std::array<QByteArray, 4>& AttachedFileData)
{
    if (!parts.hasText)
        return;
    // A new message replaces every slot of the one before, so no earlier attachment can
    // be mistaken for one of this message.
    for (int slot = 0; slot < 3; ++slot) {
        window.clearReceivedSlot(slot);
        AttachedFileData[slot].clear();
    }
    QString text = fromCp1252(parts.text);
    if (!window.setText(text)) {
        QString shortened = text.left(10240);
        window.setText(shortened);
        wipe(shortened);
    }
    if (window.selfTest().blnTest)
        window.selfTest().strTestText2 = text;
    wipe(text); // a copy the self-test's report shares is only let go
    for (int slot = 0; slot < parts.fileCount; ++slot) {
        const EnvelopeFile& file = parts.files[slot];
        window.setSlotText(slot, SafeReceivedFileName(fromCp1252(file.name)));
        if (!file.hasContent)
            break;
        AttachedFileData[slot] = file.content;
        window.showSlotSize(slot, FormatKilobytes(file.content.size()));
    }
}

} // namespace

namespace {

// A text the decryption shows when it fails, the one kept for the self-test's report, and
// the title of the message.
struct DecryptFailure {
    int shown = 0;
    int stored = 0;
    int title = 13;
};

// Unarmours and decrypts block into buffers.DecryptedEnvelope; nothing when that succeeded.
std::optional<DecryptFailure> OpenBlock(const QByteArray& block, const QString& key,
                                        MessageBuffers& buffers)
{
    buffers.ArmouredText = block;
    std::optional<int32_t> unarmoured;
    try {
        unarmoured = Unarmour(buffers);
    } catch (...) {
        return DecryptFailure{155, 155};
    }
    if (!unarmoured)
        return DecryptFailure{76, 76};
    // A wrong key or a damaged copy leaves a trailer that gives no length.
    if (*unarmoured <= 0)
        return DecryptFailure{158, 159};
    buffers.ArmouredText = buffers.MessageWorkBuffer.left(*unarmoured);

    const int r = CryptData(buffers.MessageWorkBuffer, buffers.ArmouredText,
                            buffers.DecryptedEnvelope, key, false);
    if (r == CryptOutOfMemory)
        return DecryptFailure{156, 156};
    if (r == CryptOtherFailure)
        return DecryptFailure{155, 155};
    if (r == 0)
        return DecryptFailure{157, 157};
    if (r < 0)
        return DecryptFailure{158, 159};
    return std::nullopt;
}

} // namespace

namespace {

MessageResult DecryptReceived(MessageWindow& window, MessageBuffers& buffers)
{
    SelfTestLink& test = window.selfTest();
    QString typedKey = test.blnTest ? test.strRandomKey : GetSelectedKey(window);
    const SecretText extended = ExtendedReducedKey(typedKey);
    wipe(typedKey);
    const QString key = extended.borrowed(); // reads the secret in place, never a copy
    if (key.isEmpty()) {
        test.strTestErrMsg = GetText(401);
        return Failed(Warning(GetText(401), 13));
    }
    QByteArray keyBytes;
    try {
        if (!CipherKeyBytes(key, keyBytes))
            throw std::invalid_argument("cipher key");
        // Seed 0: only the armour alphabet for this key is built.
        Vmr::oi(reinterpret_cast<const uint8_t*>(keyBytes.constData()), 0, 0);
    } catch (...) {
        wipe(keyBytes);
        return CryptFailure(155, test);
    }
    wipe(keyBytes);

    ArmourSet armour{};
    if (!BuildArmourSet(armour))
        return NoArmourAlphabet();
    // The text as it came, for both searches; both read it in place, so a large text is
    // held once. Where neither finds a message, it is kept trimmed, as the scan saw it.
    QByteArray received = std::exchange(buffers.ArmouredText, {});
    const QByteArray block = ScanForArmouredBlock(received, armour);
    std::optional<DecryptFailure> failure;
    if (block.isEmpty()) {
        failure = DecryptFailure{152, 152, 51};
    } else {
        if (test.blnTest)
            window.selectDecryptMode();
        failure = OpenBlock(block, key, buffers);
    }
    // Replies and forwards quote, indent or glue text to the block; those layouts are
    // searched only when the plain scan gave nothing that decrypts, and a guess counts
    // only when its check value holds.
    if (failure) {
        const QByteArray keptArmoured = buffers.ArmouredText;
        for (const QByteArray& candidate : FindBlocksInMailLayouts(received, armour)) {
            if (candidate != block && !OpenBlock(candidate, key, buffers)) {
                failure.reset();
                break;
            }
        }
        if (failure)
            buffers.ArmouredText = keptArmoured; // what the plain scan's attempt left
    }
    if (failure && block.isEmpty()) {
        TrimControlChars(received); // the plain scan's text, trimmed
        buffers.ArmouredText = std::move(received);
    }
    if (failure) {
        test.strTestErrMsg = GetText(failure->stored);
        return Failed(Warning(GetText(failure->shown), failure->title));
    }

    EnvelopeParts parts = SplitEnvelope(buffers.DecryptedEnvelope);
    wipe(buffers.DecryptedEnvelope);
    ShowEnvelopeParts(parts, window, buffers.AttachedFileData);
    // The window has its copies now; the received files stay in AttachedFileData.
    wipe(parts.text);
    for (EnvelopeFile& file : parts.files)
        wipe(file.content);
    if (parts.code != 0) {
        const QString text = GetText(160) + u' ' + QString::number(parts.code);
        test.strTestErrMsg = text;
        return Failed(Warning(text, 13));
    }
    return {1, {}, false};
}

} // namespace

MessageResult DecryptClipboardMessage(MessageWindow& window, MessageBuffers& buffers,
                                      const QString& received)
{
    if (received.isEmpty())
        return Failed(Warning(GetText(213), 51));
    if (received.size() < MinArmouredLength)
        return Failed(Warning(GetText(88), 51));
    if (received.size() > LargestClipboardText)
        return Failed(Warning(
            GetText(441).arg(FormatCount(received.size()), FormatCount(LargestClipboardText)), 51));
    buffers.ArmouredText = ClipboardTextToBytes(received);
    return DecryptArmouredText(window, buffers);
}

MessageResult DecryptArmouredText(MessageWindow& window, MessageBuffers& buffers)
{
    return ForgetMessageWork(DecryptReceived(window, buffers), buffers);
}
