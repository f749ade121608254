#include "keys/KeyfileText.h"

#include "support/Cp1252.h"
#include "support/Wipe.h"

#include <cmath>
#include <limits>

QByteArray KeyListPlaintext(const std::vector<ListEntry>& entries)
{
    // Sized once, so no partial copy of the keys is left behind by a reallocation.
    qsizetype size = 0;
    for (const ListEntry& e : entries)
        size += e.text.size() + 14;
    QByteArray p;
    p.reserve(size);
    for (const ListEntry& e : entries) {
        QByteArray text = toCp1252(e.text);
        p += text;
        wipe(text);
        p += '\t';
        p += QByteArray::number(e.day);
        p += '\t';
    }
    return p;
}

std::vector<ListEntry> ParseKeyListPlaintext(const QByteArray& plaintext, bool* complete)
{
    std::vector<ListEntry> entries;
    qsizetype pos = 0; // positions are as wide as the text, so any stored list reads back
    while (pos < plaintext.size() - 1) {
        const qsizetype t1 = plaintext.indexOf('\t', pos);
        if (t1 < 0)
            break;
        const qsizetype t2 = plaintext.indexOf('\t', t1 + 1);
        if (t2 < 0)
            break;
        // The entry text is read in place: no extra copy of the key material.
        entries.push_back(
            {fromCp1252(QByteArray::fromRawData(plaintext.constData() + pos, t1 - pos)),
             LeadingNumber(QByteArrayView(plaintext).sliced(t1 + 1, t2 - t1 - 1))});
        pos = t2 + 1;
    }
    if (complete)
        *complete = pos >= plaintext.size();
    return entries;
}

int32_t LeadingNumber(QByteArrayView text)
{
    auto isSkipped = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    qsizetype i = 0;
    // Blanks are ignored anywhere inside the number, as the list's reader always did.
    auto next = [&]() {
        while (i < text.size() && isSkipped(text[i]))
            ++i;
        return i < text.size() ? text[i] : '\0';
    };
    bool negative = false;
    if (char c = next(); c == '-' || c == '+') {
        negative = c == '-';
        ++i;
    }
    double value = 0;
    while (next() >= '0' && next() <= '9')
        value = value * 10 + (text[i++] - '0');
    if (next() == '.') {
        ++i;
        double scale = 0.1;
        while (next() >= '0' && next() <= '9') {
            value += (text[i++] - '0') * scale;
            scale /= 10;
        }
    }
    value = std::nearbyint(negative ? -value : value); // default rounding: half to even
    if (value >= std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value <= std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}
