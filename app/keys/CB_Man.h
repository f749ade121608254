#pragma once
// Generic routines for a drop-down list whose items carry a number, and the stack
// of deleted entries that the undo command restores from.
#include "keys/KeyListEntry.h"

#include <QStringList>
#include <vector>

// What the routines need of a drop-down list. The main window's key box and the
// plain list below both provide it.
class DropDownList {
public:
    virtual ~DropDownList() = default;
    virtual int count() const = 0;
    virtual QString text(int index) const = 0;
    virtual int32_t itemData(int index) const = 0;
    virtual void setItemData(int index, int32_t day) = 0;
    virtual void insert(int index, const QString& text) = 0; // index == count appends
    virtual void removeAt(int index) = 0;
    virtual void clear() = 0;
    virtual int listIndex() const = 0; // -1 when nothing is selected
    virtual void setListIndex(int index) = 0;
    virtual bool sorted() const = 0;
    // Sorted lists place an added text themselves; returns where it went.
    virtual int addSorted(const QString& text);

    std::vector<ListEntry> entries() const;
    void append(const ListEntry& e);
};

// A list held in memory, sorted or not, as the routines see a drop-down list.
class PlainDropDown : public DropDownList {
public:
    explicit PlainDropDown(bool sorted = false) : isSorted(sorted) {}
    int count() const override { return int(items.size()); }
    QString text(int index) const override { return items.at(index).text; }
    int32_t itemData(int index) const override { return items.at(index).day; }
    void setItemData(int index, int32_t day) override { items.at(index).day = day; }
    void insert(int index, const QString& text) override;
    void removeAt(int index) override;
    void clear() override;
    int listIndex() const override { return selected; }
    void setListIndex(int index) override { selected = index; }
    bool sorted() const override { return isSorted; }

    std::vector<ListEntry> items;
    int selected = -1;

private:
    bool isSorted;
};

// The deleted-entry store: 101 stored to begin with, growing by 10, a stack of
// "text<tab>day" records.
struct UndoStore {
    QStringList stored;
    int count = 0;
};
UndoStore& DeletedEntries();

void InitUndoBuffer();
int FindListEntry(const DropDownList& list, const QString& text);
void AddListEntry(DropDownList& list, const QString& text, int32_t day = 0, int position = 0);
void DeleteListEntry(DropDownList& list);
void UndoListDeletion(DropDownList& list);
