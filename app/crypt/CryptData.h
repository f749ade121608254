#pragma once
// The one wrapper through which messages, the keyfile and the self-test encrypt and
// decrypt: key set-up, then the cipher into the work buffer (MessageWorkBuffer).
#include <QByteArray>
#include <QString>

// Run-time failures during the library call.
inline constexpr int CryptOutOfMemory = -107;
inline constexpr int CryptOtherFailure = -108;

// workBuffer: the library's output area, renewed here; data: the single-byte input; out:
// receives the result (empty on failure); key: the 64-character cipher key; encrypt: true
// to encrypt, false to decrypt.
// Result: the number of bytes written to out (> 0), or 0, a negative library code,
// CryptOutOfMemory or CryptOtherFailure.
int CryptData(QByteArray& workBuffer, const QByteArray& data, QByteArray& out, const QString& key,
              bool encrypt);

// The cipher key as the 64 bytes the library reads; false when it is not exactly 64
// single-byte characters.
bool CipherKeyBytes(const QString& key, QByteArray& bytes);

// Overwrites and lets go of the work buffer, and has the cipher library forget the key,
// its tables and the data it worked on (_dalb, then _alb for the next command). False
// when the library could not set up its work areas again: every later call would fail.
bool ForgetCipherWork(QByteArray& workBuffer);
