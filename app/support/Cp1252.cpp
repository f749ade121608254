/*
 * Converts between Qt strings and Windows-1252 bytes. Code points below 0x80 and 0xA0–0xFF map to
 * the byte of the same value, and the 32 bytes 0x80–0x9F go through one table in both directions.
 * Encoding turns what has no byte into '?', so callers can refuse such text first with
 * firstNonCp1252. Upper-casing within the set and naming a character for messages sit on the same
 * rules.
 */
#include "support/Cp1252.h"

#include <array>

namespace {

// Characters of bytes 0x80-0x9F; every other byte is its own Latin-1 code point.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t charOfByte(unsigned char b)
{
    return (b >= 0x80 && b <= 0x9F) ? kHighControls[b - 0x80] : char16_t(b);
}

} // namespace

// A linear search of the 32 table entries: entry i is byte 0x80 + i. Any other code point from
// 0x80 up, those above 0xFF included, gives -1.
int cp1252Byte(char32_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return int(ch);
    for (int i = 0; i < int(kHighControls.size()); ++i)
        if (kHighControls[i] == ch)
            return 0x80 + i;
    return -1;
}

qsizetype toCp1252(QStringView text, char* out)
{
    char* o = out;
    const QChar* p = text.data();
    const QChar* end = p + text.size();
    while (p < end) {
        const char16_t u = p->unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            *o++ = char(u);
            ++p;
            continue;
        }
        // A surrogate pair is one character outside the set, so it becomes a single '?' and both
        // units are skipped. A lone surrogate gets -1 from cp1252Byte and also turns into '?'.
        const bool pair = p->isHighSurrogate() && p + 1 < end && p[1].isLowSurrogate();
        const int b = pair ? -1 : cp1252Byte(u);
        *o++ = b < 0 ? '?' : char(b);
        p += pair ? 2 : 1;
    }
    return o - out;
}

QByteArray toCp1252(const QString& text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    out.truncate(toCp1252(text, out.data()));
    return out;
}

QString fromCp1252(const QByteArray& bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* p = out.data();
    for (int i = 0; i < bytes.size(); ++i)
        p[i] = QChar(charOfByte(static_cast<unsigned char>(bytes[i])));
    return out;
}

int firstNonCp1252(const QString& text)
{
    const QChar* const c = text.constData();
    for (int i = 0; i < text.size(); ++i) {
        const char16_t u = c[i].unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
            continue; // the common case, decided without the table of the rest
        if (cp1252Byte(u) < 0)
            return i;
    }
    return -1;
}

// These letters sit 0x20 above their capitals, for example 0xE9 goes to 0xC9. 0xF7 is left out of
// the range because it is no letter.
QChar upperCp1252(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= u'a' && u <= u'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7))
        return QChar(char16_t(u - 0x20));
    if (u == 0x0161 || u == 0x0153 || u == 0x017E) // š œ ž
        return QChar(char16_t(u - 1));
    if (u == 0x00FF) // ÿ
        return QChar(char16_t(0x0178));
    return c;
}

QString upperCp1252(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        c = upperCp1252(c);
    return out;
}

QString CharacterForMessage(const QString& text, qsizetype index)
{
    if (text[index].isHighSurrogate() && index + 1 < text.size()
        && text[index + 1].isLowSurrogate())
        return text.mid(index, 2);
    if (text[index].unicode() < 32)
        return QStringLiteral("U+")
               + QString::number(text[index].unicode(), 16).toUpper().rightJustified(4, u'0');
    return text.mid(index, 1);
}
