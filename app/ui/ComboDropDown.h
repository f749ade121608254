#pragma once
// The key box as the list routines see it: item texts with the added-on day as
// item data.
#include "keys/CB_Man.h"

#include <QComboBox>

class ComboDropDown : public DropDownList {
public:
    explicit ComboDropDown(QComboBox& box) : box(box) {}
    int count() const override { return box.count(); }
    QString text(int index) const override { return box.itemText(index); }
    int32_t itemData(int index) const override { return box.itemData(index).toInt(); }
    void setItemData(int index, int32_t day) override { box.setItemData(index, day); }
    void insert(int index, const QString& text) override { box.insertItem(index, text, 0); }
    void removeAt(int index) override { box.removeItem(index); }
    void clear() override { box.clear(); }
    int listIndex() const override { return box.currentIndex(); }
    void setListIndex(int index) override { box.setCurrentIndex(index); }
    bool sorted() const override { return false; }

private:
    QComboBox& box;
};
