/*
 * Holds the codec's shared byte buffers; RenewMessageWorkBuffer resets the work buffer before
 * library calls, and WipeMessageStrings overwrites every buffer when the program ends.
 */
#include "codec/CodecStrings.h"

#include "support/Wipe.h"

QByteArray MessageWorkBuffer;
QByteArray EnvelopeText;
QByteArray FileReadBuffer;
QByteArray ArmouredText;
QByteArray DecryptedEnvelope;
std::array<QByteArray, 4> AttachedFileData;

void RenewMessageWorkBuffer()
{
    // A new buffer is made only when the size differs, as for the empty buffer at start; otherwise
    // the existing 153600 bytes (102400 * 3 / 2) are zeroed in place.
    if (MessageWorkBuffer.size() != MessageWorkBufferSize)
        MessageWorkBuffer = QByteArray(MessageWorkBufferSize, '\0');
    else
        MessageWorkBuffer.fill('\0');
}

void WipeMessageStrings()
{
    for (QByteArray* bytes : {&MessageWorkBuffer, &EnvelopeText, &FileReadBuffer, &ArmouredText,
                              &DecryptedEnvelope})
        wipe(*bytes);
    for (QByteArray& file : AttachedFileData)
        wipe(file);
}
