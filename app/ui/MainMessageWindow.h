#pragma once
// The main window as the message codec sees it, and how the windows show what a codec
// command ended with.
#include "codec/EncDecMsg.h"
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

// Shows the result's message through the desktop; an internal fault then ends the
// program. True when the command succeeded.
bool ShowMessageResult(const MessageResult& result);
