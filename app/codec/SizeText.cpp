#include "codec/SizeText.h"

#include <QLocale>

namespace {

QString Count(qint64 n)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(n);
}

} // namespace

QString FormatBytes(qint64 n, bool capital)
{
    const QString text = Count(n) + QStringLiteral(" Bytes");
    return capital ? text : text.toLower();
}

QString FormatKilobytes(qint64 n)
{
    const qint64 k = n % 1024 == 0 ? n / 1024 : (n - 1) / 1024 + 1;
    return Count(k) + QStringLiteral(" KB");
}

QString FormatSizeBothUnits(qint64 n, bool capital)
{
    return FormatBytes(n, capital) + QStringLiteral(" (") + FormatKilobytes(n) + u')';
}
