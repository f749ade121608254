#pragma once
// Picking a key list entry by its name from a terminal, and the key list as `keys`
// prints it. Nothing here ever puts a key into text that is shown.
#include "keys/KeyListEntry.h"

#include <QString>
#include <QStringList>

#include <vector>

// The entry's name and date of first use, "Anna «2026-01-05»", without its key; empty
// for an entry that has no such parts.
QString EntryLabel(const ListEntry& entry);

// The entry named name: the one whose name (the part before «) is name, ignoring case,
// else the one whose label begins with name. -1 when none matches; -2 when several do,
// with their labels in matches.
int FindEntryByName(const std::vector<ListEntry>& entries, const QString& name,
                    QStringList& matches);

// One line per entry: name, date of first use, date added and checksum, tab-separated.
QString KeyListLines(const std::vector<ListEntry>& entries);
