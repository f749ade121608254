/*
 * Adds, deletes and restores entries of drop-down lists whose items each carry a day number. The
 * routines work only through the DropDownList interface, so PlainDropDown can stand in for a real
 * list. Adding never makes a second entry with the same text, and it selects where the text went.
 * Each deletion pushes a "text<tab>day" record onto one process-wide store, and UndoListDeletion
 * pops these records in reverse order. InitUndoBuffer resets the store to 101 empty slots;
 * DeleteListEntry makes them itself when the store is empty.
 */
#include "keys/CB_Man.h"

#include "keys/KeyfileText.h"

#include <algorithm>

namespace {
constexpr int InitialSlots = 101;
constexpr int GrowBy = 10;
} // namespace

int DropDownList::addSorted(const QString& text)
{
    int i = 0;
    // The scan moves past every item that compares less or equal (case-sensitive), so an equal
    // text goes after it: "b" into a, b, c lands at index 2.
    while (i < count() && QString::compare(this->text(i), text) <= 0)
        ++i;
    insert(i, text);
    return i;
}

std::vector<ListEntry> DropDownList::entries() const
{
    std::vector<ListEntry> all;
    all.reserve(count());
    for (int i = 0; i < count(); ++i)
        all.push_back({text(i), itemData(i)});
    return all;
}

void DropDownList::append(const ListEntry& e)
{
    insert(count(), e.text);
    setItemData(count() - 1, e.day);
}

void PlainDropDown::insert(int index, const QString& text)
{
    // The selection stays on its item: an insert at or above it moves it down one, and -1 stays
    // -1.
    if (selected >= index)
        ++selected;
    // The new item's day is 0 until the caller sets it.
    items.insert(items.begin() + index, ListEntry{text, 0});
}

void PlainDropDown::removeAt(int index)
{
    items.erase(items.begin() + index);
    if (selected == index)
        selected = -1;
    else if (selected > index)
        --selected;
}

void PlainDropDown::clear()
{
    items.clear();
    selected = -1;
}

UndoStore& DeletedEntries()
{
    static UndoStore store;
    return store;
}

void InitUndoBuffer()
{
    UndoStore& store = DeletedEntries();
    store.stored = QStringList(InitialSlots);
    store.count = 0;
}

int FindListEntry(const DropDownList& list, const QString& text)
{
    for (int i = 0; i < list.count(); ++i)
        if (list.text(i) == text)
            return i;
    return -1;
}

void AddListEntry(DropDownList& list, const QString& text, int32_t day, int position)
{
    if (text.isEmpty() || FindListEntry(list, text) >= 0)
        return;
    if (list.sorted()) {
        list.addSorted(text);
        list.setListIndex(FindListEntry(list, text));
    } else {
        // An out-of-range position puts the text first or last.
        position = std::clamp(position, 0, list.count());
        list.insert(position, text);
        list.setListIndex(position);
    }
    list.setItemData(list.listIndex(), day);
}

void DeleteListEntry(DropDownList& list)
{
    const int i = list.listIndex();
    if (i < 0)
        return;
    UndoStore& store = DeletedEntries();
    if (store.stored.isEmpty())
        store.stored = QStringList(InitialSlots);
    // The store grows once count reaches its size: with 101 slots, the 102nd deletion makes 111.
    if (store.count > store.stored.size() - 1)
        store.stored.resize(store.stored.size() + GrowBy);
    store.stored[store.count] = list.text(i) + u'\t' + QString::number(list.itemData(i));
    ++store.count;

    list.removeAt(i);
    // The next item takes the deleted one's place; if the last item went, the one before it is
    // selected.
    if (list.count() == 0)
        list.setListIndex(-1);
    else if (i == list.count())
        list.setListIndex(i - 1);
    else
        list.setListIndex(i);
}

void UndoListDeletion(DropDownList& list)
{
    UndoStore& store = DeletedEntries();
    if (store.count == 0)
        return;
    --store.count;
    // Only count goes down; the next deletion overwrites this slot.
    const QString s = store.stored[store.count]; // the slot keeps its old content
    const qsizetype p = s.indexOf(u'\t');
    const QString text = s.left(p);
    const int32_t day = LeadingNumber(QStringView(s).mid(p + 1).toLatin1());

    // A text already back in the list is only selected, yet its record is still used up.
    if (const int found = FindListEntry(list, text); found >= 0) {
        list.setListIndex(found);
        return;
    }
    // Position 0 applies to unsorted lists; a sorted list places the text itself.
    AddListEntry(list, text, day, 0); // on top of an unsorted list
    list.setListIndex(FindListEntry(list, text));
}
