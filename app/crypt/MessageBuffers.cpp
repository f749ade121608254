/*
 * Zeroes the cipher library's output area before a call, and overwrites every buffer of a message
 * set.
 */
#include "crypt/MessageBuffers.h"

#include "support/Wipe.h"

void RenewMessageWorkBuffer(QByteArray& workBuffer)
{
    // A buffer of another size is replaced; one of the right size is zeroed in place.
    if (workBuffer.size() != MessageWorkBufferSize)
        workBuffer = QByteArray(MessageWorkBufferSize, '\0');
    else
        workBuffer.fill('\0');
}

void WipeMessageBuffers(MessageBuffers& buffers)
{
    for (QByteArray* bytes :
         {&buffers.MessageWorkBuffer, &buffers.EnvelopeText, &buffers.FileReadBuffer,
          &buffers.ArmouredText, &buffers.DecryptedEnvelope})
        wipe(*bytes);
    // All four file slots are wiped.
    for (QByteArray& file : buffers.AttachedFileData)
        wipe(file);
}
