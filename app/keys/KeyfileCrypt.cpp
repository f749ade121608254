#include "keys/KeyfileCrypt.h"

#include "codec/CodecStrings.h"
#include "codec/CryptData.h"
#include "keys/KeyRules.h"
#include "keys/KeyfileText.h"
#include "outside/OutsideLibraryError.h"
#include "outside/Vmr.h"
#include "platform/Desktop.h"
#include "support/Wipe.h"
#include "shell/ProgramText.h"

#include <QFile>
#include <QFileInfo>

#include <new>

namespace {

// After the library worked under the master key: the work buffer held the list
// plaintext (or the cipher's view of it), and the library's own state (digest,
// generators, keystream, tables) could rebuild the key. Releasing the library's areas
// zeroes all of that; every command sets up its key afresh, so nothing is lost.
void forgetMasterKeyWork()
{
    if (!MessageWorkBuffer.isEmpty())
        wipeMemory(MessageWorkBuffer.data(), size_t(MessageWorkBuffer.size()));
    int32_t obtained = 1;
    try {
        Vmr::dalb();
        obtained = Vmr::alb();
    } catch (const OutsideLibraryError&) {
        // CryptData could not reach the library either and has said so in its result.
    }
    // Without its work areas every later command would fail with no reason given.
    if (obtained == 0)
        desktop().messageBox(GetText(450), MsgIcon::Critical, MsgButtons::Ok, GetText(174));
}

} // namespace

int32_t EncryptKeyList(const std::vector<ListEntry>& entries, QStringView typedMasterKey,
                       QByteArray& ciphertext)
{
    const SecretText key = ExtendedReducedKey(typedMasterKey);
    QByteArray plaintext = KeyListPlaintext(entries);
    const int32_t r = CryptData(plaintext, ciphertext, key.borrowed(), true);
    wipe(plaintext);
    forgetMasterKeyWork();
    return r;
}

int32_t DecryptKeyList(const QByteArray& fileContent, QStringView typedMasterKey,
                       std::vector<ListEntry>& entries, bool& complete)
{
    complete = false;
    const SecretText key = ExtendedReducedKey(typedMasterKey);
    QByteArray plaintext;
    const int32_t r = CryptData(fileContent, plaintext, key.borrowed(), false);
    forgetMasterKeyWork();
    if (r > 0)
        entries = ParseKeyListPlaintext(plaintext, &complete);
    wipe(plaintext);
    return r;
}

QString ReadKeyfileBytes(const QString& path, QByteArray& content)
{
    content.clear();
    QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return QStringLiteral("File not found");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    const QString tooLarge = GetText(411).arg(path).arg(MaxKeyfileSize / (1024 * 1024));
    if (file.size() > MaxKeyfileSize)
        return tooLarge;
    try {
        // In pieces up to the limit, so that a file that grows meanwhile, or one without
        // an end, stops there as well.
        content.reserve(file.size());
        char piece[65536];
        for (;;) {
            const qint64 n = file.read(piece, sizeof piece);
            if (n < 0) {
                wipe(content);
                return file.errorString();
            }
            if (n == 0)
                return {};
            content.append(piece, n);
            if (content.size() > MaxKeyfileSize) {
                wipe(content);
                return tooLarge;
            }
        }
    } catch (const std::bad_alloc&) {
        wipe(content);
        return GetText(39);
    }
}

QString KeyfileErrorText(int32_t code)
{
    switch (code) {
    case -6: return GetText(75);
    case -7: return GetText(76);
    case -8: return GetText(77);
    case -9: return GetText(78);
    default: return GetText(79);
    }
}
