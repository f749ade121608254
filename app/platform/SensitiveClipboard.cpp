/*
 * Adds the secret hint under its MIME type, alone or after setting plain text on newly allocated
 * data.
 */
#include "platform/SensitiveClipboard.h"

#include <QMimeData>

void MarkAsSensitive(QMimeData& data)
{
    data.setData(QString::fromLatin1(SecretHintType), QByteArray(SecretHintValue));
}

QMimeData* SensitiveTextMimeData(const QString& text)
{
    auto* data = new QMimeData;
    data->setText(text);
    MarkAsSensitive(*data);
    return data;
}
