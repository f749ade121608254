#include "keys/KeyRules.h"

#include "outside/DigestLib.h"
#include "support/Cp1252.h"
#include "support/LockedBuffer.h"
#include "support/Wipe.h"

namespace {

// Blanks and control characters drop out of a key.
bool counts(QChar c) { return c.unicode() > 32; }

} // namespace

SecretText ReducedKey(QStringView strKeyAsInput)
{
    SecretText kept;
    kept.reserve(strKeyAsInput.size());
    for (QChar c : strKeyAsInput)
        if (counts(c))
            kept.append(upperCp1252(c));
    return kept;
}

bool KeyIsAdmissible(QStringView strKey, int minLength)
{
    // Upper-casing keeps the length, so counting is enough: no reduced copy is made.
    qsizetype n = 0;
    for (QChar c : strKey)
        n += counts(c) ? 1 : 0;
    return n >= minLength;
}

SecretText ExtendedReducedKey(QStringView strKeyAsInput)
{
    const SecretText r = ReducedKey(strKeyAsInput);
    SecretText extended;
    if (r.isEmpty())
        return extended;
    // Doubling r and cutting to 64 gives r's characters over and over: written
    // straight into the 64 reserved places, no doubled copy is ever made.
    extended.reserve(CipherKeyLength);
    for (int i = 0; i < CipherKeyLength; ++i)
        extended.append(r.at(i % r.size()));
    return extended;
}

qsizetype FirstUnusableKeyCharacter(QStringView text)
{
    // A tab or line break would split the keyfile's records; any other character
    // outside Windows-1252 would be stored, and summed, as "?".
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 32 || c.unicode() == 127 || firstNonCp1252(QString(c)) >= 0)
            return i;
    }
    return -1;
}

QString CharacterWithCodePoint(QStringView text, qsizetype index)
{
    char32_t code = text[index].unicode();
    qsizetype length = 1;
    if (text[index].isHighSurrogate() && index + 1 < text.size()
        && text[index + 1].isLowSurrogate()) {
        code = QChar::surrogateToUcs4(text[index], text[index + 1]);
        length = 2;
    }
    const QString point = QStringLiteral("U+")
                          + QString::number(uint(code), 16).toUpper().rightJustified(4, u'0');
    const QChar::Category category = QChar::category(code);
    if (category == QChar::Other_Control || category == QChar::Other_Format)
        return point; // invisible: the code point alone names it
    return text.mid(index, length).toString() + QStringLiteral(" (") + point + u')';
}

int16_t KeyChecksum(QStringView strReducedKey, KeyDigest* digest)
{
    LockedBuffer bytes(size_t(strReducedKey.size()));
    auto* b = static_cast<char*>(bytes.data());
    QByteArray d = DigestLib::md5(QByteArray::fromRawData(b, toCp1252(strReducedKey, b)));
    auto byte = [&d](int i) { return int32_t(uint8_t(d[i])); };
    int32_t s = 0;
    for (int k = 0; k < 8; ++k)
        s += byte(2 * k) * 65536 + byte(2 * k + 1);
    if (digest)
        digest->assign(d.constData());
    wipe(d);
    return int16_t(s % 8999 + 1001);
}
