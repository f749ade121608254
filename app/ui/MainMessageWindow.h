#pragma once
// The main window as the message codec sees it.
#include "codec/MessageWindow.h"

class frmMain;

class MainMessageWindow : public MessageWindow {
public:
    explicit MainMessageWindow(frmMain& window) : w(window) {}

    SelfTestLink& selfTest() override;
    QString text() const override;
    bool setText(const QString& text) override;
    QString slotText(int slot) const override;
    void setSlotText(int slot, const QString& text) override;
    void showSlotSize(int slot, const QString& sizeCaption) override;
    void clearReceivedSlot(int slot) override;
    QString selectedKeyEntry() const override;
    void selectDecryptMode() override;

private:
    frmMain& w;
};
