/*
 * Checks a file against the attachment rules before it enters one of the three slots of an
 * AttachSlots. Dropped files are spread over the free slots in order, collecting one refusal per
 * refused file plus one for the files that found no slot.
 */
#include "codec/AttachFile.h"

#include "codec/EncDecMsg.h"
#include "codec/Envelope.h"
#include "codec/SizeText.h"
#include "crypt/MessageBuffers.h"
#include "keys/KeyListEntry.h"
#include "text/ProgramText.h"

#include <QFileInfo>

namespace {

constexpr int SlotCount = 3;
const QString CrLf = QStringLiteral("\r\n");

UserMessage Refusal(const QString& text) { return {text, MsgIcon::Exclamation, GetText(51)}; }

int FirstFreeSlot(const AttachSlots& fileSlots)
{
    for (int slot = 0; slot < SlotCount; ++slot)
        if (fileSlots.slotPath(slot).isEmpty())
            return slot;
    return -1;
}

} // namespace

UserMessage AttachFile(const QString& chosen, int slot, AttachSlots& fileSlots)
{
    const QString path = TrimBlanks(chosen);
    const QFileInfo info(path);
    // The file dialog offers only files; a drop may bring a folder.
    if (!info.isFile())
        return Refusal(path + CrLf + GetText(482));
    const qint64 size = info.size();
    const QString sizeText = FormatKilobytes(size);
    // A file of exactly MaxMessageSize is accepted; only larger ones are refused.
    if (size > MaxMessageSize)
        return TooLargeMessage(path + u' ' + GetText(49) + QStringLiteral(": ") + sizeText);
    if (size == 0)
        return Refusal(path + CrLf + GetText(50));
    if (const QString refusal = FileNameRefusal(FileNameWithoutFolder(path)); !refusal.isEmpty())
        return Refusal(refusal);
    // The slot being filled is skipped, so choosing the same file again for its own slot is
    // allowed.
    for (int other = 0; other < SlotCount; ++other) {
        if (other != slot && fileSlots.slotPath(other) == path)
            return Refusal(path + u' ' + GetText(54));
    }
    fileSlots.attach(slot, path, sizeText);
    return {};
}

DroppedFilesResult AttachDroppedFiles(const QStringList& paths, AttachSlots& fileSlots)
{
    DroppedFilesResult result;
    int leftOut = 0;
    for (const QString& path : paths) {
        // The free slot is looked up anew for each path, so a refused file leaves its slot to the
        // next one. With one slot free and three valid files, the first is attached and the final
        // message says two were left out.
        const int slot = FirstFreeSlot(fileSlots);
        if (slot < 0)
            ++leftOut;
        else if (UserMessage refusal = AttachFile(path, slot, fileSlots); !refusal.text.isEmpty())
            result.messages.push_back(std::move(refusal));
        else
            ++result.attached;
    }
    if (leftOut > 0)
        result.messages.push_back(
            Refusal(leftOut == 1 ? GetText(480) : InsertCount(GetText(481), leftOut)));
    return result;
}
