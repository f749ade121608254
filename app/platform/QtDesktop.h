#pragma once
// The desktop as Qt 6 Widgets provides it.
#include "platform/Desktop.h"

class QtDesktop : public Desktop {
public:
    MsgAnswer messageBox(const QString& text, MsgIcon icon, MsgButtons buttons,
                         const QString& title) override;
    int showModal(QDialog& dialog) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter, bool confirmOverwrite,
                         const QString& defaultSuffix) override;
    bool openPath(const QString& path) override;
    void clipboardClear() override;
    void clipboardSetText(const QString& text) override;
    void clipboardSetSensitiveText(const QString& text) override;
    QString clipboardText() override;
    void watchClipboard(QObject* receiver, std::function<void()> handler) override;
    void processEvents() override;
    void waitMs(int milliseconds) override;
    void endProgram(int code) override;
    bool hasEnded() const override { return ended_; }

    // The window a message box or dialog belongs to and opens centred on: the modal window
    // in front, else the active window, else the program's main window.
    static QWidget* dialogOwner();
    // Places dialog centred on owner's window, inside owner's screen.
    static void centreOn(QWidget& dialog, const QWidget* owner);

private:
    bool ended_ = false;
};
