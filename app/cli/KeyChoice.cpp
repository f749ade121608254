/*
 * Turns key list entries into terminal text: a label of name and date, a lookup by name that tries
 * exact names before label prefixes, and the tab-separated lines that `keys` prints. Each goes
 * through SplitEntryText and TrimBlanks, so blanks around a name never affect a match or a line.
 */
#include "cli/KeyChoice.h"

#include "cli/CliCore.h"

QString EntryLabel(const ListEntry& entry)
{
    const EntryParts parts = SplitEntryText(entry.text);
    if (parts.target.isEmpty())
        return {};
    return TrimBlanks(parts.target) + QStringLiteral(" \u00ab") + parts.date + u'\u00bb';
}

int FindEntryByName(const std::vector<ListEntry>& entries, const QString& name,
                    QStringList& matches)
{
    const QString wanted = TrimBlanks(name);
    auto collect = [&](auto matchesEntry) {
        std::vector<int> found;
        for (int i = 0; i < int(entries.size()); ++i)
            if (!EntryLabel(entries[i]).isEmpty() && matchesEntry(entries[i]))
                found.push_back(i);
        return found;
    };
    std::vector<int> found = collect([&](const ListEntry& e) {
        return TrimBlanks(SplitEntryText(e.text).target).compare(wanted, Qt::CaseInsensitive) == 0;
    });
    // The prefix pass runs only when no name matched exactly. With entries Anna and Annabel,
    // "anna" gives Anna alone, while "ann" matches both labels and returns -2.
    if (found.empty())
        found = collect([&](const ListEntry& e) {
            return EntryLabel(e).startsWith(wanted, Qt::CaseInsensitive);
        });
    // Cleared also on a single match, so it never keeps labels from an earlier call.
    matches.clear();
    if (found.size() == 1)
        return found.front();
    for (int i : found)
        matches << EntryLabel(entries[i]);
    return found.empty() ? -1 : -2;
}

QString KeyListLines(const std::vector<ListEntry>& entries)
{
    QString lines;
    for (const ListEntry& entry : entries) {
        const EntryParts parts = SplitEntryText(entry.text);
        const QString checksum = parts.key.isEmpty() ? QStringLiteral("-")
                                                     : QString::number(KeyChecksumFor(parts.key));
        lines += TrimBlanks(parts.target) + u'\t' + parts.date + u'\t' + AddedOnText(entry.day)
                 + u'\t' + checksum + u'\n';
    }
    return lines;
}
