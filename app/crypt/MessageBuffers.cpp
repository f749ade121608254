#include "crypt/MessageBuffers.h"

QByteArray MessageWorkBuffer;
QByteArray EnvelopeText;
QByteArray FileReadBuffer;
QByteArray ArmouredText;
QByteArray DecryptedEnvelope;
std::array<QByteArray, 4> AttachedFileData;

void RenewMessageWorkBuffer()
{
    if (MessageWorkBuffer.size() != MessageWorkBufferSize)
        MessageWorkBuffer = QByteArray(MessageWorkBufferSize, '\0');
    else
        MessageWorkBuffer.fill('\0');
}
