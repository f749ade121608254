#pragma once
// How the main window takes input from the desktop beyond its buttons: files dropped on it
// are attached in encrypt mode; in decrypt mode a received file is dragged out of its slot
// onto the desktop or a file manager; Ctrl+Return runs the mode's main command; Delete
// empties the focused file slot.
#include "codec/AttachFile.h"
#include "codec/ReceivedFileExport.h"

#include <QObject>
#include <QPoint>

class QMimeData;
class frmMain;

// The main window's file slots as attaching sees them.
class MainWindowSlots : public AttachSlots {
public:
    explicit MainWindowSlots(frmMain& window) : w_(window) {}
    QString slotPath(int slot) const override;
    void attach(int slot, const QString& path, const QString& sizeCaption) override;

private:
    frmMain& w_;
};

// The caption of slot's Append or Save button (text 14 or 15): the slot's number is its
// Alt letter, as the three buttons share one text.
QString SlotButtonCaption(int textNumber, int slot);

class MainWindowInput : public QObject {
    Q_OBJECT
public:
    // Lives as long as the window, as its child.
    explicit MainWindowInput(frmMain& window);

    // Attaches dropped files in encrypt mode; in decrypt mode there are no slots to fill.
    void AttachDropped(const QStringList& paths);
    // What a drag of the slot's received file carries: the file, written for the desktop
    // under its safe name. Null when the slot holds no received file, or when writing
    // failed (the user has been told why).
    QMimeData* ReceivedFileDragData(int slot);
    // The encrypt command in encrypt mode, the decrypt command in decrypt mode.
    void RunMainCommand();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool windowEvent(QEvent* event);
    bool slotEvent(int slot, QEvent* event);
    void dragOutOfSlot(int slot);

    frmMain& w_;
    ReceivedFileExport exported_;
    QPoint pressedAt_;
    int pressedSlot_ = -1;
};
