#pragma once
// The strings one message passes through on its way out and in. The main window owns one
// set and hands it to the message codec and the self-test; each command overwrites them.
// Everything that crosses to the cipher library is single-byte, so they are byte strings.
#include <QByteArray>
#include <array>

// The largest text, and the largest text plus attached files, in characters/bytes.
inline constexpr int MaxMessageSize = 102400;
// Output area of every cipher-library call: room for the largest message's ciphertext
// and its armour.
inline constexpr int MessageWorkBufferSize = MaxMessageSize * 3 / 2;

struct MessageBuffers {
    QByteArray MessageWorkBuffer;               // output area for the cipher library
    QByteArray EnvelopeText;                    // the envelope being built
    QByteArray FileReadBuffer;                  // content of the file read last
    QByteArray ArmouredText;                    // armoured message; on receipt the clipboard text
    QByteArray DecryptedEnvelope;               // decrypted envelope, shortened while it is split
    std::array<QByteArray, 4> AttachedFileData; // received files, slots 0..2
};

// Overwrites and empties every one of them (the program is ending).
void WipeMessageBuffers(MessageBuffers& buffers);

// Fills the work buffer with MessageWorkBufferSize zero bytes, as before every library
// call that writes into it.
void RenewMessageWorkBuffer(QByteArray& workBuffer);
