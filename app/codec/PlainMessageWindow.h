#pragma once
// The main window's message controls as plain members, for the message codec without a
// window: the tests, fuzz targets and benchmarks, and the command-line program.
#include "codec/MessageWindow.h"

#include <array>

class PlainMessageWindow : public MessageWindow {
public:
    SelfTestLink test;
    QString shownText;
    bool refuseLongText = false;  // acts as a text box that refuses more than 10240 characters
    std::array<QString, 3> files; // paths to send, or received file names
    std::array<QString, 3> sizes; // received files' size captions
    std::array<bool, 3> saveEnabled{};
    QString keyEntry; // the key box's selected entry
    int decryptModeSelected = 0;

    SelfTestLink& selfTest() override { return test; }
    QString text() const override { return shownText; }
    bool setText(const QString& t) override
    {
        if (refuseLongText && t.size() > 10240)
            return false;
        shownText = t;
        return true;
    }
    QString slotText(int slot) const override { return files.at(size_t(slot)); }
    void setSlotText(int slot, const QString& t) override { files.at(size_t(slot)) = t; }
    void showSlotSize(int slot, const QString& caption) override
    {
        sizes.at(size_t(slot)) = caption;
        saveEnabled.at(size_t(slot)) = true;
    }
    void clearReceivedSlot(int slot) override
    {
        files.at(size_t(slot)).clear();
        sizes.at(size_t(slot)).clear();
        saveEnabled.at(size_t(slot)) = false;
    }
    QString selectedKeyEntry() const override { return keyEntry; }
    void selectDecryptMode() override { ++decryptModeSelected; }
};
