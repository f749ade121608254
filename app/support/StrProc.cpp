#include "support/StrProc.h"

#include <algorithm>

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

// Calls run(begin, length) for every stretch between line breaks and lineBreak() for every
// line break (CR LF, LF or CR), in one pass: text of millions of lines costs no more than
// one line, and the stretches between the breaks are copied or counted whole.
template <typename Run, typename LineBreak>
void ForEachLine(const QString& text, Run run, LineBreak lineBreak)
{
    const QChar* c = text.constData();
    const QChar* const end = c + text.size();
    const QChar* start = c;
    while (c < end) {
        if (*c != u'\r' && *c != u'\n') {
            ++c;
            continue;
        }
        run(start, c - start);
        lineBreak();
        c += (*c == u'\r' && c + 1 < end && c[1] == u'\n') ? 2 : 1;
        start = c;
    }
    run(start, end - start);
}

} // namespace

QString WithCrLf(const QString& text)
{
    if (text.isEmpty())
        return text;
    QString out(LengthWithCrLf(text), Qt::Uninitialized);
    QChar* o = out.data();
    ForEachLine(
        text, [&](const QChar* begin, qsizetype length) { o = std::copy_n(begin, length, o); },
        [&] {
            *o++ = u'\r';
            *o++ = u'\n';
        });
    return out;
}

qsizetype LengthWithCrLf(const QString& text)
{
    qsizetype n = 0;
    ForEachLine(
        text, [&](const QChar*, qsizetype length) { n += length; }, [&] { n += 2; });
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
