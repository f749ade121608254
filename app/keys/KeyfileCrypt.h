#pragma once
// The keyfile's content: the list plaintext encrypted under the master key. The
// master key is turned into the 64-character cipher key here, and every derived
// copy (cipher key, plaintext, the work buffer it passed through) is wiped after use,
// and the cipher library starts afresh so nothing of the master key stays in it either.
#include "keys/KeyListEntry.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <vector>

// workBuffer is the cipher library's output area (MessageWorkBuffer); see ForgetMasterKeyWork.
// Ciphertext of the list under the typed master key. Result as CryptData: the number
// of bytes (> 0), 0, or a negative code; ciphertext is empty unless the result is > 0.
int32_t EncryptKeyList(QByteArray& workBuffer, const std::vector<ListEntry>& entries,
                       QStringView typedMasterKey, QByteArray& ciphertext);

// The list held in a keyfile's content. Result as CryptData; entries is filled only
// when the result is > 0, and complete tells whether every record could be read.
int32_t DecryptKeyList(QByteArray& workBuffer, const QByteArray& fileContent,
                       QStringView typedMasterKey, std::vector<ListEntry>& entries, bool& complete);

// After the library worked under the master key: the work buffer held the list
// plaintext (or the cipher's view of it), and the library's own state (digest,
// generators, keystream, tables) could rebuild the key. This wipes the buffer and
// releases and sets up the library's areas afresh, which zeroes all of that; every
// command sets up its key anew, so nothing is lost. Call it after every Encrypt- or
// DecryptKeyList. False when the library could not set up its areas again: every
// later cipher call would then fail, and the user must be told.
bool ForgetMasterKeyWork(QByteArray& workBuffer);

// A key list's ciphertext always fits the work buffer; a file far beyond that is no keyfile.
constexpr qint64 MaxKeyfileSize = 16 * 1024 * 1024;

// Reads the whole keyfile into content. Returns "File not found" when there is no file,
// the message for a file above MaxKeyfileSize or for memory running out, the system's
// description of any other failure, or an empty text on success.
QString ReadKeyfileBytes(const QString& path, QByteArray& content);

// The text for a negative decryption result.
QString KeyfileErrorText(int32_t code);
