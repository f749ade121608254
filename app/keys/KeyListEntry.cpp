/*
 * Builds and takes apart key list texts of the form "target «date» key", and compares two lists as
 * sets of entries. Trimming removes only the blank U+0020, and splitting goes by the first « and
 * the first ».
 */
#include "keys/KeyListEntry.h"

#include <algorithm>
#include <tuple>

QString TrimBlanks(const QString& s)
{
    qsizetype first = 0, last = s.size();
    while (first < last && s[first] == u' ')
        ++first;
    while (last > first && s[last - 1] == u' ')
        --last;
    return s.mid(first, last - first);
}

QString ComposeEntryText(const QString& target, const QString& date, const QString& key)
{
    // An empty part leaves a lone blank at an end, which the trim drops: target "", date "d", key
    // "k" gives "«d» k".
    return TrimBlanks(target + u' ' + OpenDateMark + date + CloseDateMark + u' ' + key);
}

QString EntryKey(const QString& entryText)
{
    const qsizetype b = entryText.indexOf(CloseDateMark);
    return TrimBlanks(b < 0 ? entryText : entryText.mid(b + 1));
}

EntryParts SplitEntryText(const QString& entryText)
{
    EntryParts parts;
    const qsizetype a = entryText.indexOf(OpenDateMark);
    const qsizetype b = entryText.indexOf(CloseDateMark);
    // The target ends at the blank the add command puts before «.
    if (a >= 2)
        parts.target = entryText.left(a - 1);
    // A date is read only when a » follows the «; otherwise it stays empty.
    if (a >= 0 && b > a)
        parts.date = entryText.mid(a + 1, b - a - 1);
    parts.key = EntryKey(entryText);
    return parts;
}

// The lists are taken by value, so sorting leaves the callers' lists in their order; equal texts
// are ordered by day.
bool SameKeys(std::vector<ListEntry> a, std::vector<ListEntry> b)
{
    const auto byTextThenDay = [](const ListEntry& x, const ListEntry& y) {
        return std::tie(x.text, x.day) < std::tie(y.text, y.day);
    };
    std::sort(a.begin(), a.end(), byTextThenDay);
    std::sort(b.begin(), b.end(), byTextThenDay);
    return a == b;
}
