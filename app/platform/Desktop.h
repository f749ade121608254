#pragma once
// The one seam between velmora and the desktop: message boxes, modal windows, file
// dialogs, the clipboard, letting events run, waiting and ending the program.
// QtDesktop serves real use; ScriptedDesktop answers from a script in tests.
#include "text/UserMessage.h"

#include <QString>

#include <functional>

class QDialog;
class QObject;
class QWidget;

class Desktop {
public:
    virtual ~Desktop() = default;

    // Shows a modal message box and returns the button pressed. An empty title
    // stands for the program's name.
    virtual MsgAnswer messageBox(const QString& text, MsgIcon icon = MsgIcon::None,
                                 MsgButtons buttons = MsgButtons::Ok,
                                 const QString& title = {}) = 0;
    // Shows a message the logic returned, with an OK button; an empty one shows nothing.
    void show(const UserMessage& message)
    {
        if (!message.text.isEmpty())
            messageBox(message.text, message.icon, MsgButtons::Ok, message.title);
    }
    // Shows a window modally and returns its result code (QDialog::exec()).
    virtual int showModal(QDialog& dialog) = 0;
    // File dialogs; an empty result means the user cancelled. The save dialog asks before
    // replacing an existing file only when confirmOverwrite is set, and adds defaultSuffix
    // (when not empty) to a name typed without an extension.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter, bool confirmOverwrite,
                                 const QString& defaultSuffix) = 0;
    // Opens a file or folder in the program the desktop uses for it; false when it cannot.
    virtual bool openPath(const QString& path) = 0;
    // The clipboard in plain-text form.
    virtual void clipboardClear() = 0;
    virtual void clipboardSetText(const QString& text) = 0;
    // The same for plaintext of a message: marked the way password managers mark what they
    // copy, so that clipboard managers leave it out of their history.
    virtual void clipboardSetSensitiveText(const QString& text) = 0;
    virtual QString clipboardText() = 0;
    // Calls handler whenever the clipboard's contents change, from this program or any
    // other, for as long as receiver lives.
    virtual void watchClipboard(QObject* receiver, std::function<void()> handler) = 0;
    // Lets pending window events run (long loops stay responsive).
    virtual void processEvents() = 0;
    // Waits the given number of milliseconds while events keep running.
    virtual void waitMs(int milliseconds) = 0;
    // Ends the program with the given exit code. Both desktops return from it (the Qt one
    // leaves the event loop once the caller is back in it), so callers return at once.
    virtual void endProgram(int code) = 0;
    // True once endProgram was called (only ever seen where endProgram returns).
    virtual bool hasEnded() const { return false; }
};

// The desktop in use; a QtDesktop unless a test has set another one.
Desktop& desktop();
// Replaces the desktop in use (not owned; pass nullptr to return to the Qt one).
void setDesktop(Desktop* replacement);

// The program's name, the default title of message boxes.
QString programName();
