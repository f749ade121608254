#pragma once
// One entry of the key list: "target «date» key" as the add command writes it,
// plus the Julian day number on which it was added.
#include <QString>
#include <cstdint>
#include <vector>

struct ListEntry {
    QString text;
    int32_t day = 0; // added-on day (Julian day number)
    bool operator==(const ListEntry&) const = default;
};

// Both lists hold the same entries (text and added-on day) in any order: an undo puts an
// entry back on top, where the keyfile may hold it further down.
bool SameKeys(std::vector<ListEntry> a, std::vector<ListEntry> b);

constexpr QChar OpenDateMark = QChar(0x00AB);  // « (Windows-1252 171)
constexpr QChar CloseDateMark = QChar(0x00BB); // » (Windows-1252 187)

// Leading and trailing blanks removed (other white space is kept, as in the entry texts).
QString TrimBlanks(const QString& s);

// The trimmed concatenation target, blank, «, date, », blank, key.
QString ComposeEntryText(const QString& target, const QString& date, const QString& key);

// The key of an entry: the text after the first », trimmed; without » the whole text.
QString EntryKey(const QString& entryText);

// The parts the key details window shows. Parts the text lacks (only a foreign
// keyfile makes such entries) come back empty rather than guessed.
struct EntryParts {
    QString target;
    QString date;
    QString key;
};
EntryParts SplitEntryText(const QString& entryText);
