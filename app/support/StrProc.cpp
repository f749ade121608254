#include "support/StrProc.h"

QString RemoveCharFrom(const QString& text, QChar ch, int startPosition)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i)
        if (text[i] != ch || i + 1 < startPosition)
            out.append(text[i]);
    return out;
}

QString RemoveSpacesAfterFirst(const QString& text)
{
    return RemoveCharFrom(text, QLatin1Char(' '), 2);
}

QString WithoutMnemonic(const QString& caption)
{
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i; // the marked letter, or the second "&" of "&&"
        out += caption[i];
    }
    return out;
}

QChar MnemonicOf(const QString& caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] != u'&')
            return caption[i + 1].toUpper();
        ++i;
    }
    return {};
}

namespace {

// Calls lineBreak() for every line break (CR LF, LF or CR) and plain(c) for every other
// character, in one pass: text of millions of lines costs no more than one line.
template <typename Plain, typename LineBreak>
void ForEachCharacter(const QString& text, Plain plain, LineBreak lineBreak)
{
    const QChar* c = text.constData();
    const QChar* const end = c + text.size();
    while (c < end) {
        if (*c == u'\r') {
            lineBreak();
            c += (c + 1 < end && c[1] == u'\n') ? 2 : 1;
        } else if (*c == u'\n') {
            lineBreak();
            ++c;
        } else {
            plain(*c++);
        }
    }
}

} // namespace

QString WithCrLf(const QString& text)
{
    QString out;
    out.reserve(LengthWithCrLf(text));
    ForEachCharacter(
        text, [&](QChar c) { out.append(c); }, [&] { out.append(u"\r\n"); });
    return out;
}

qsizetype LengthWithCrLf(const QString& text)
{
    qsizetype n = 0;
    ForEachCharacter(
        text, [&](QChar) { ++n; }, [&] { n += 2; });
    return n;
}

QString WithoutCr(QString text)
{
    if (!text.contains(u'\r'))
        return text;
    // Never longer than the text: compacted in place, so a large text is held once.
    QChar* out = text.data();
    const QChar* in = out;
    const QChar* const end = in + text.size();
    while (in < end) {
        if (*in == u'\r') {
            *out++ = u'\n';
            in += (in + 1 < end && in[1] == u'\n') ? 2 : 1;
        } else {
            *out++ = *in++;
        }
    }
    text.truncate(out - text.constData());
    return text;
}
