#pragma once
// The controls of the main window that the message codec reads and fills. The main
// window implements it; tests implement it with plain members.
#include "codec/SelfTestLink.h"

#include <QString>

class MessageWindow {
public:
    virtual ~MessageWindow() = default;

    virtual SelfTestLink& selfTest() = 0;

    // txbText
    virtual QString text() const = 0;
    // Puts a text into txbText; false when the box refuses it.
    virtual bool setText(const QString& text) = 0;

    // txbFile(slot): a path in encrypt mode, a received file name in decrypt mode.
    virtual QString slotText(int slot) const = 0;
    virtual void setSlotText(int slot, const QString& text) = 0;
    // A received file's size: lblFilesize(slot) shows it and the slot's Save button is enabled.
    virtual void showSlotSize(int slot, const QString& sizeCaption) = 0;
    // Empties a slot of an earlier decryption: name, size, Save button and "Saved" marker.
    virtual void clearReceivedSlot(int slot) = 0;

    // Text of the entry selected in cboKeys.
    virtual QString selectedKeyEntry() const = 0;

    // Selects optDecrypt (used while a self-test round runs).
    virtual void selectDecryptMode() = 0;
};
