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

QString WithCrLf(const QString& text)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(u'\r', u'\n');
    return plain.replace(u'\n', QStringLiteral("\r\n"));
}

QString WithoutCr(const QString& text)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return plain.replace(u'\r', u'\n');
}
