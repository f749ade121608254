/*
 * Size captions built from FormatCount's text: a byte count cased for the current language,
 * kilobytes rounded up, and both joined as bytes followed by kilobytes in brackets.
 */
#include "codec/SizeText.h"

#include "text/ProgramText.h"

QString FormatBytes(qint64 n, bool capital)
{
    // German writes its nouns capitalised wherever they stand.
    const QString text = FormatCount(n) + QStringLiteral(" Bytes");
    return capital || LanguageIndex == LanguageGerman ? text : text.toLower();
}

QString FormatKilobytes(qint64 n)
{
    // Whole kilobytes divide exactly, others round up: 1025 gives 1024 / 1024 + 1 = 2, while 0 and
    // 2048 give 0 and 2.
    const qint64 k = n % 1024 == 0 ? n / 1024 : (n - 1) / 1024 + 1;
    return FormatCount(k) + QStringLiteral(" KB");
}

QString FormatSizeBothUnits(qint64 n, bool capital)
{
    return FormatBytes(n, capital) + QStringLiteral(" (") + FormatKilobytes(n) + u')';
}
