#pragma once
// Attaching files to the three file slots of a message in encrypt mode: one file chosen
// with an Append button, or several dropped on the main window at once. Both go through
// the same checks and give the user the same messages, which the window shows.
#include "text/UserMessage.h"

#include <QString>
#include <QStringList>
#include <vector>

// The file slots as attaching sees them; the main window implements it.
class AttachSlots {
public:
    virtual ~AttachSlots() = default;
    // The path in slot 0..2; empty when the slot is free.
    virtual QString slotPath(int slot) const = 0;
    // Puts path into slot with its size caption, and offers to clear the slot.
    virtual void attach(int slot, const QString& path, const QString& sizeCaption) = 0;
};

// Attaches the chosen file (surrounding blanks removed) to slot unless it is not a file,
// too large, empty, has a name a message cannot carry or is already in another slot.
// Result: the refusal to show; its text is empty when the file was attached.
UserMessage AttachFile(const QString& chosen, int slot, AttachSlots& fileSlots);

// What a drop attached, and the messages to show in order.
struct DroppedFilesResult {
    int attached = 0;
    std::vector<UserMessage> messages;
};

// Attaches the files in order to the free slots, each with the checks of AttachFile; a
// refused file leaves its slot to the next one. Files for which no slot is left are
// counted, and a last message says how many were left out.
DroppedFilesResult AttachDroppedFiles(const QStringList& paths, AttachSlots& fileSlots);
