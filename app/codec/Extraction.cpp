#include "codec/Extraction.h"

void TrimControlChars(QByteArray& s)
{
    qsizetype first = 0;
    qsizetype last = s.size();
    while (first < last && static_cast<unsigned char>(s[first]) <= 32)
        ++first;
    while (last > first && static_cast<unsigned char>(s[last - 1]) <= 32)
        --last;
    if (first > 0 || last < s.size())
        s = s.mid(first, last - first);
}

namespace {

// One normalising pass: existing CR LF pairs are parked as codes 14, 15 while the lone
// break is widened, then every 14, 15 pair becomes CR LF.
QByteArray WidenLoneBreak(const QByteArray& s, char lone)
{
    QByteArray out = s;
    out.replace("\r\n", "\x0e\x0f");
    out.replace(QByteArray(1, lone), "\r\n");
    out.replace("\x0e\x0f", "\r\n");
    return out;
}

} // namespace

QByteArray UnixToCrLf(const QByteArray& s) { return WidenLoneBreak(s, '\n'); }

QByteArray MacToCrLf(const QByteArray& s) { return WidenLoneBreak(s, '\r'); }

QByteArray NormaliseLineBreaks(const QByteArray& s) { return MacToCrLf(UnixToCrLf(s)); }

QByteArray FindArmouredBlock(QByteArray& text, const ArmourSet& armour)
{
    TrimControlChars(text);
    const QByteArray s = NormaliseLineBreaks(text);
    const qsizetype n = s.size();
    // The text still to search is s from start on; skipping moves start instead of
    // copying, so long texts of short lines cost one pass.
    qsizetype start = 0;
    while (start < n) {
        qsizetype i = start;
        int lineBreaks = 0;
        while (i < n) {
            const unsigned char code = static_cast<unsigned char>(s[i]);
            if (code == '\r') {
                ++i; // the LF after it is examined next
                continue;
            }
            if (code == '\n') {
                ++lineBreaks;
                if (lineBreaks == 2 || i == start)
                    break; // an empty line ends the run
                ++i;
                continue;
            }
            if (!armour[code])
                break;
            lineBreaks = 0;
            ++i;
        }
        if (i - start >= MinArmouredLength) {
            QByteArray block = s.mid(start, i - start);
            TrimControlChars(block);
            return block;
        }
        // Too short: skip to the end of the line (or past the empty line that ended it).
        if (i >= n)
            return {};
        if (s[i] != '\n' && i != start) {
            i = s.indexOf('\n', i + 1);
            if (i < 0)
                return {};
        }
        start = i + 1;
    }
    return {};
}

QByteArray ClipboardTextToBytes(const QString& text)
{
    QByteArray out(text.size(), '?');
    const QChar* in = text.constData();
    char* o = out.data();
    for (qsizetype k = 0; k < text.size(); ++k) {
        const char16_t c = in[k].unicode();
        if (c < 0x80)
            o[k] = static_cast<char>(c);
    }
    return out;
}
