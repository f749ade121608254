#pragma once
// Plaintext of a message leaving the program through the clipboard or a drag carries the
// hint that password managers give, so that clipboard managers keep it out of their history.
#include <QString>

class QMimeData;

// The MIME type and value that clipboard managers read as "do not keep".
inline constexpr char SecretHintType[] = "x-kde-passwordManagerHint";
inline constexpr char SecretHintValue[] = "secret";

// Adds the hint to data that is already filled.
void MarkAsSensitive(QMimeData& data);
// Plain text marked as sensitive; the caller (or the clipboard) takes ownership.
QMimeData* SensitiveTextMimeData(const QString& text);
