/*
 * Turns the key list into keyfile content and back, and reads a keyfile's bytes from disk.
 * Encrypting and decrypting each derive the cipher key from the typed master key, pass the list
 * plaintext through CryptData with the caller's work buffer, and wipe that plaintext before
 * returning; the caller follows up with ForgetMasterKeyWork. ReadKeyfileBytes supplies the content
 * that DecryptKeyList takes, and KeyfileErrorText turns its negative results into messages.
 */
#include "keys/KeyfileCrypt.h"

#include "crypt/CryptData.h"
#include "keys/KeyRules.h"
#include "keys/KeyfileText.h"
#include "support/Wipe.h"
#include "text/ProgramText.h"

#include <QFile>
#include <QFileInfo>

#include <new>

bool ForgetMasterKeyWork(QByteArray& workBuffer)
{
    // The keyfile's commands forget exactly what a message command forgets.
    return ForgetCipherWork(workBuffer);
}

int32_t EncryptKeyList(QByteArray& workBuffer, const std::vector<ListEntry>& entries,
                       QStringView typedMasterKey, QByteArray& ciphertext)
{
    const SecretText key = ExtendedReducedKey(typedMasterKey);
    QByteArray plaintext = KeyListPlaintext(entries);
    const int32_t r = CryptData(workBuffer, plaintext, ciphertext, key.borrowed(), true);
    // The plaintext is wiped whatever CryptData returned, so a failed encryption leaves no copy of
    // the keys behind either.
    wipe(plaintext);
    return r;
}

int32_t DecryptKeyList(QByteArray& workBuffer, const QByteArray& fileContent,
                       QStringView typedMasterKey, std::vector<ListEntry>& entries, bool& complete)
{
    // Set first so a failed decryption never reports a complete list; entries keeps its old
    // contents unless r > 0.
    complete = false;
    const SecretText key = ExtendedReducedKey(typedMasterKey);
    QByteArray plaintext;
    const int32_t r = CryptData(workBuffer, fileContent, plaintext, key.borrowed(), false);
    if (r > 0)
        entries = ParseKeyListPlaintext(plaintext, &complete);
    wipe(plaintext);
    return r;
}

QString ReadKeyfileBytes(const QString& path, QByteArray& content)
{
    content.clear();
    QFileInfo info(path);
    // A folder at the path is reported the same way as a missing file.
    if (!info.exists() || info.isDir())
        return QStringLiteral("File not found");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    // Built before the size check because the read loop below returns it too; the limit is shown
    // in MiB, 16 for MaxKeyfileSize.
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
            // A read of zero bytes is the end of the file: the content is whole, and the empty
            // text signals success.
            if (n == 0)
                return {};
            content.append(piece, n);
            if (content.size() > MaxKeyfileSize) {
                wipe(content);
                return tooLarge;
            }
        }
    } catch (const std::bad_alloc&) {
        // reserve or append can run out of memory; whatever was read is wiped and the
        // out-of-memory text returned.
        wipe(content);
        return GetText(39);
    }
}

QString KeyfileErrorText(int32_t code)
{
    // Codes -6 to -9 each have their own text; any other code falls to the general one.
    switch (code) {
    case -6: return GetText(75);
    case -7: return GetText(76);
    case -8: return GetText(77);
    case -9: return GetText(78);
    default: return GetText(79);
    }
}
