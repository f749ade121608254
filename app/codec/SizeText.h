#pragma once
// Size texts used in messages and labels; counts carry the language's thousands separator.
#include <QString>

// "102,400 Bytes", or in English all lower case ("102,400 bytes") when capital is false;
// German keeps "Bytes".
QString FormatBytes(qint64 n, bool capital);
// Kilobytes rounded up: "1 KB" for 1 byte, "2 KB" for 1025 bytes, "0 KB" for none.
QString FormatKilobytes(qint64 n);
// "102,400 bytes (100 KB)".
QString FormatSizeBothUnits(qint64 n, bool capital);
