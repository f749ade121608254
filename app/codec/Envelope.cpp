#include "codec/Envelope.h"

#include <limits>

namespace {

QByteArray Decimal(qsizetype n) { return QByteArray::number(static_cast<qlonglong>(n)); }

// A length field as 2.1 writes it: one or more digits, no sign, within 32 bits.
bool ReadLength(const QByteArray& field, qsizetype& value)
{
    if (field.isEmpty() || field.size() > 10)
        return false;
    qint64 v = 0;
    for (char c : field) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    if (v > std::numeric_limits<qint32>::max())
        return false;
    value = static_cast<qsizetype>(v);
    return true;
}

} // namespace

QByteArray EnvelopeStart(const QByteArray& text)
{
    QByteArray envelope = Decimal(text.size());
    envelope += '\t';
    envelope += text;
    return envelope;
}

void EnvelopeAppendFile(QByteArray& envelope, const QByteArray& name, const QByteArray& content)
{
    envelope += name;
    envelope += '\t';
    envelope += Decimal(content.size());
    envelope += '\t';
    envelope += content;
}

void EnvelopeFinish(QByteArray& envelope) { envelope += '\t'; }

QString FileNameWithoutFolder(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

EnvelopeParts SplitEnvelope(const QByteArray& envelope)
{
    EnvelopeParts parts;
    // pos marks the start of what is left of the envelope; nothing is copied while walking.
    const qsizetype n = envelope.size();
    qsizetype tab = envelope.indexOf('\t');
    qsizetype length = 0;
    if (tab < 0 || !ReadLength(envelope.left(tab), length)) {
        parts.code = -1;
        return parts;
    }
    qsizetype pos = tab + 1;
    const qsizetype textLength = std::min(length, n - pos);
    parts.text = envelope.mid(pos, textLength);
    parts.hasText = true;
    pos += textLength;

    for (int slot = 0; slot < 3; ++slot) {
        tab = envelope.indexOf('\t', pos);
        if (tab < 0) {
            parts.code = 10 * slot + 1;
            return parts;
        }
        if (tab == pos) { // the terminating tab
            parts.code = 0;
            return parts;
        }
        EnvelopeFile& file = parts.files[slot];
        file.name = envelope.mid(pos, tab - pos);
        parts.fileCount = slot + 1;
        pos = tab + 1;
        tab = envelope.indexOf('\t', pos);
        if (tab < 0 || !ReadLength(envelope.mid(pos, tab - pos), length)) {
            parts.code = 10 * slot + 2;
            return parts;
        }
        pos = tab + 1;
        const qsizetype contentLength = std::min(length, n - pos);
        file.content = envelope.mid(pos, contentLength);
        file.hasContent = true;
        pos += contentLength;
    }
    parts.code = 0; // anything after the third file, normally the final tab, is ignored
    return parts;
}

QString SafeReceivedFileName(const QString& name)
{
    const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    QString safe = name.mid(cut + 1);
    for (QChar& c : safe) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = u'_';
    }
    // A hidden name would be saved out of sight (".bash_profile" into the home folder), and
    // one beginning with "-" reads as an option to the next command that is given it.
    if (safe.isEmpty() || safe.startsWith(u'.') || safe.startsWith(u'-'))
        return u'_' + safe;
    return safe;
}
