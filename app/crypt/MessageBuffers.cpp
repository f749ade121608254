#include "crypt/MessageBuffers.h"

void RenewMessageWorkBuffer(QByteArray& workBuffer)
{
    if (workBuffer.size() != MessageWorkBufferSize)
        workBuffer = QByteArray(MessageWorkBufferSize, '\0');
    else
        workBuffer.fill('\0');
}
