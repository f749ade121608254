#pragma once
// A desktop for tests: answers come from queues, every message box shown is recorded,
// the clipboard lives in memory and waits return at once.
#include "platform/Desktop.h"

#include <QDialog>
#include <QPointer>

#include <deque>
#include <functional>
#include <vector>

struct ShownMessage {
    QString text;
    MsgIcon icon;
    MsgButtons buttons;
    QString title; // as passed: empty means the program's name
};

struct FileDialogCall {
    QString caption;
    QString dir;
    QString filter;
    bool save;
    bool confirmOverwrite; // the dialog itself asks before replacing a file
    QString defaultSuffix; // added to a name typed without an extension
};

class ScriptedDesktop : public Desktop {
public:
    // Takes over from the desktop in use, and hands back to it when destroyed.
    ScriptedDesktop() : previous_(&desktop()) { setDesktop(this); }
    ~ScriptedDesktop() override { setDesktop(previous_); }
    ScriptedDesktop(const ScriptedDesktop&) = delete;
    ScriptedDesktop& operator=(const ScriptedDesktop&) = delete;

    // Answers for the next message boxes; when none is queued, the first button answers.
    std::deque<MsgAnswer> answers;
    // File names for the next open/save dialogs; when none is queued, the user cancels.
    std::deque<QString> fileNames;
    // What each next modal window does while shown; it returns the window's result.
    // When none is queued the window closes at once with result 0.
    std::deque<std::function<int(QDialog&)>> modalActions;
    // Runs as each message box is shown, before it is answered: what happens meanwhile.
    std::function<void(const ShownMessage&)> whileShown;

    std::vector<ShownMessage> shown;
    std::vector<FileDialogCall> fileDialogs;
    std::vector<QString> modalShown;  // object names of the windows shown modally
    std::vector<QString> openedPaths; // files and folders handed to the desktop to open
    QString clipboard;
    bool clipboardSecret = false; // the clipboard's text was put there as secret
    int processEventsCalls = 0;
    int waitedMs = 0;
    bool ended = false;
    int endCode = 0;

    MsgAnswer messageBox(const QString& text, MsgIcon icon, MsgButtons buttons,
                         const QString& title) override
    {
        shown.push_back({text, icon, buttons, title});
        if (whileShown)
            whileShown(shown.back());
        if (!answers.empty()) {
            MsgAnswer a = answers.front();
            answers.pop_front();
            return a;
        }
        switch (buttons) {
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel: return MsgAnswer::Yes;
        default: return MsgAnswer::Ok;
        }
    }

    int showModal(QDialog& dialog) override
    {
        modalShown.push_back(dialog.objectName());
        // Let the window run its show/activation handlers as it would on screen.
        dialog.setModal(true);
        dialog.show();
        int result = 0;
        if (!modalActions.empty()) {
            auto action = std::move(modalActions.front());
            modalActions.pop_front();
            result = action(dialog);
        }
        if (dialog.isVisible())
            dialog.close();
        return result;
    }

    QString openFileName(QWidget*, const QString& caption, const QString& dir,
                         const QString& filter) override
    {
        fileDialogs.push_back({caption, dir, filter, false, false, {}});
        return nextFileName();
    }

    QString saveFileName(QWidget*, const QString& caption, const QString& dir,
                         const QString& filter, bool confirmOverwrite,
                         const QString& defaultSuffix) override
    {
        fileDialogs.push_back({caption, dir, filter, true, confirmOverwrite, defaultSuffix});
        return nextFileName();
    }

    bool openPath(const QString& path) override
    {
        openedPaths.push_back(path);
        return true;
    }
    void clipboardClear() override { setClipboard({}); }
    void clipboardSetText(const QString& text) override
    {
        setClipboard(text);
        clipboardSecret = false;
    }
    void clipboardSetSensitiveText(const QString& text) override
    {
        setClipboard(text);
        clipboardSecret = true;
    }
    QString clipboardText() override { return clipboard; }
    void watchClipboard(QObject* receiver, std::function<void()> handler) override
    {
        watchers.push_back({receiver, std::move(handler)});
    }
    // Another program puts text on the clipboard (or the program itself does).
    void setClipboard(const QString& text)
    {
        clipboard = text;
        for (const auto& [receiver, handler] : watchers)
            if (receiver)
                handler();
    }
    void processEvents() override { ++processEventsCalls; }
    void waitMs(int milliseconds) override { waitedMs += milliseconds; }

    // Records the end; the caller returns at once, as it must after endProgram.
    void endProgram(int code) override
    {
        ended = true;
        endCode = code;
    }
    bool hasEnded() const override { return ended; }

private:
    Desktop* previous_;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> watchers;
    QString nextFileName()
    {
        if (fileNames.empty())
            return {};
        QString name = fileNames.front();
        fileNames.pop_front();
        return name;
    }
};
