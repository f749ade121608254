#pragma once
// The codec's program-wide strings. They live for the whole run and each command
// overwrites them. Everything that crosses to the cipher library is single-byte,
// so they are byte strings.
#include <QByteArray>
#include <array>

// The largest text, and the largest text plus attached files, in characters/bytes.
inline constexpr int MaxMessageSize = 102400;
// Output area of every cipher-library call: room for the largest message's ciphertext
// and its armour.
inline constexpr int MessageWorkBufferSize = MaxMessageSize * 3 / 2;
// The shortest run of armour characters (CR and LF included) taken for a message.
inline constexpr int MinArmouredLength = 300;

extern QByteArray MessageWorkBuffer;  // output area for the cipher library
extern QByteArray EnvelopeText;       // the envelope being built
extern QByteArray FileReadBuffer;     // content of the file read last
extern QByteArray ArmouredText;       // armoured message; on receipt the clipboard text
extern QByteArray DecryptedEnvelope;  // decrypted envelope, shortened while it is split
extern std::array<QByteArray, 4> AttachedFileData;  // received files, slots 0..2

// Fills MessageWorkBuffer with MessageWorkBufferSize zero bytes, as before every
// library call that writes into it.
void RenewMessageWorkBuffer();

// Overwrites and empties every one of them (the program is ending).
void WipeMessageStrings();
