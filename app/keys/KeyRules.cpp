#include "keys/KeyRules.h"

#include "crypt/Wipe.h"
#include "outside/DigestLib.h"
#include "support/Cp1252.h"

QString ReducedKey(const QString& strKeyAsInput)
{
    QString kept;
    kept.reserve(strKeyAsInput.size());
    for (QChar c : strKeyAsInput)
        if (c.unicode() > 32) // blanks and control characters drop out
            kept.append(c);
    return upperCp1252(kept);
}

bool KeyIsAdmissible(const QString& strKey, int minLength)
{
    return ReducedKey(strKey).size() >= minLength;
}

QString ExtendedReducedKey(const QString& strKeyAsInput)
{
    QString r = ReducedKey(strKeyAsInput);
    if (r.isEmpty())
        return {};
    while (r.size() < CipherKeyLength)
        r += r;
    return r.left(CipherKeyLength);
}

int16_t KeyChecksum(const QString& strReducedKey, QByteArray* digest)
{
    QByteArray bytes = toCp1252(strReducedKey);
    const QByteArray d = DigestLib::md5(bytes);
    wipe(bytes);
    auto byte = [&d](int i) { return int32_t(uint8_t(d[i])); };
    int32_t s = 0;
    for (int k = 0; k < 8; ++k)
        s += byte(2 * k) * 65536 + byte(2 * k + 1);
    if (digest)
        *digest = d;
    return int16_t(s % 8999 + 1001);
}
