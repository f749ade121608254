#include "codec/Extraction.h"

namespace {

bool IsControlChar(char c) { return static_cast<unsigned char>(c) <= 32; }

QByteArrayView TrimmedOfControlChars(QByteArrayView s)
{
    qsizetype first = 0;
    qsizetype last = s.size();
    while (first < last && IsControlChar(s[first]))
        ++first;
    while (last > first && IsControlChar(s[last - 1]))
        --last;
    return s.sliced(first, last - first);
}

// The length of the line break at pos (CR LF, LF, CR or a pair of codes 14, 15), 0 when
// none starts there. Which breaks count depends on the caller: a lone LF or a lone CR
// may be left as it is.
qsizetype BreakLength(QByteArrayView s, qsizetype pos, bool loneLf, bool loneCr)
{
    const bool pair = pos + 1 < s.size();
    switch (s[pos]) {
    case '\r':
        if (pair && s[pos + 1] == '\n')
            return 2;
        return loneCr ? 1 : 0;
    case '\n': return loneLf ? 1 : 0;
    case '\x0e': return pair && s[pos + 1] == '\x0f' ? 2 : 0;
    default: return 0;
    }
}

// Reads a text as if every line break in it were CR LF, one character at a time and
// without a converted copy, so a text of any size and shape costs one pass and no memory.
class CrLfReader {
public:
    explicit CrLfReader(QByteArrayView text) : text_(text) {}

    bool atEnd() const { return pos_ >= text_.size(); }
    char peek() const
    {
        if (breakLength() == 0)
            return text_[pos_];
        return lfNext_ ? '\n' : '\r';
    }
    void advance()
    {
        const qsizetype length = breakLength();
        if (length == 0) {
            ++pos_;
        } else if (!lfNext_) {
            lfNext_ = true;
        } else {
            lfNext_ = false;
            pos_ += length;
        }
        ++read_;
    }
    // Characters read so far, every line break counted as two.
    qsizetype read() const { return read_; }

private:
    qsizetype breakLength() const { return BreakLength(text_, pos_, true, true); }

    QByteArrayView text_;
    qsizetype pos_ = 0;
    qsizetype read_ = 0;
    bool lfNext_ = false; // the CR of a break has been read, its LF not yet
};

QByteArray WidenBreaks(const QByteArray& s, bool loneLf, bool loneCr)
{
    QByteArray out;
    out.reserve(s.size());
    qsizetype pos = 0;
    while (pos < s.size()) {
        if (const qsizetype length = BreakLength(s, pos, loneLf, loneCr)) {
            out += "\r\n";
            pos += length;
        } else {
            out += s[pos++];
        }
    }
    return out;
}

// The characters from one reader's place up to another's, trimmed.
QByteArray Between(CrLfReader from, const CrLfReader& to)
{
    QByteArray block;
    block.reserve(to.read() - from.read());
    for (; from.read() < to.read(); from.advance())
        block += from.peek();
    TrimControlChars(block);
    return block;
}

} // namespace

void TrimControlChars(QByteArray& s)
{
    const QByteArrayView kept = TrimmedOfControlChars(s);
    if (kept.size() == s.size())
        return;
    // In place: an unshared text is neither copied nor moved.
    const qsizetype first = kept.data() - s.constData();
    s.truncate(first + kept.size());
    s.remove(0, first);
}

QByteArray UnixToCrLf(const QByteArray& s) { return WidenBreaks(s, true, false); }

QByteArray MacToCrLf(const QByteArray& s) { return WidenBreaks(s, false, true); }

QByteArray NormaliseLineBreaks(const QByteArray& s) { return WidenBreaks(s, true, true); }

QByteArray FindArmouredBlock(QByteArray& text, const ArmourSet& armour)
{
    TrimControlChars(text);
    return ScanForArmouredBlock(text, armour);
}

QByteArray ScanForArmouredBlock(QByteArrayView text, const ArmourSet& armour)
{
    CrLfReader start(TrimmedOfControlChars(text));
    while (!start.atEnd()) {
        CrLfReader i = start;
        int lineBreaks = 0;
        while (!i.atEnd()) {
            const unsigned char code = static_cast<unsigned char>(i.peek());
            if (code == '\r') {
                i.advance(); // the LF after it is examined next
                continue;
            }
            if (code == '\n') {
                ++lineBreaks;
                if (lineBreaks == 2 || i.read() == start.read())
                    break; // an empty line ends the run
                i.advance();
                continue;
            }
            if (!armour[code])
                break;
            lineBreaks = 0;
            i.advance();
        }
        if (i.read() - start.read() >= MinArmouredLength)
            return Between(start, i);
        // Too short: skip to the end of the line (or past the empty line that ended it).
        if (i.atEnd())
            return {};
        if (i.peek() != '\n' && i.read() != start.read()) {
            do
                i.advance();
            while (!i.atEnd() && i.peek() != '\n');
            if (i.atEnd())
                return {};
        }
        i.advance();
        start = i;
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
