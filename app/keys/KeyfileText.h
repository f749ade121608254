#pragma once
// The key list as the plaintext of the keyfile: for each entry, in list order,
// its text, a tab, its added-on day in decimal, a tab. Nothing else.
#include "keys/KeyListEntry.h"

#include <QByteArray>
#include <vector>

// Windows-1252 bytes of the list; the caller checks the texts are representable.
QByteArray KeyListPlaintext(const std::vector<ListEntry>& entries);

// Reads the records back. A plaintext that lacks the expected tabs (a foreign
// file) ends at its first incomplete record; complete, when given, tells whether
// the whole plaintext was read.
std::vector<ListEntry> ParseKeyListPlaintext(const QByteArray& plaintext, bool* complete = nullptr);

// The leading number of a text: blanks, tabs and line breaks skipped, an optional
// sign, digits and a decimal fraction, rounded half to even; 0 when there is none.
// Values beyond 32 bits are held at the nearest limit.
int32_t LeadingNumber(QByteArrayView text);
