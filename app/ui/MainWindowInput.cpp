/*
 * Routes desktop input into the main window through a child object. It filters events of the
 * window and of its file slot line edits, listens to the message box's drop and size signals, and
 * adds Ctrl+Return and Ctrl+Enter shortcuts. Dropped files reach AttachDroppedFiles, with
 * MainWindowSlots as the window's view of its slots, and only while blnEncrypt is set. In decrypt
 * mode, a left-button drag on a slot writes the received file through exported_ and gives its path
 * to a QDrag. pressedSlot_ and pressedAt_ carry a press over to the move events that follow it.
 */
#include "ui/MainWindowInput.h"

#include "crypt/MessageBuffers.h"
#include "platform/Desktop.h"
#include "text/ProgramText.h"
#include "ui/MessageTextEdit.h"
#include "ui/frmMain.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QUrl>

QString SlotButtonCaption(int textNumber, int slot)
{
    // For slot 0 the caption is the text followed by " &1", so Alt+1 presses slot 0's button.
    return GetText(textNumber) + QStringLiteral(" &") + QString::number(slot + 1);
}

QString MainWindowSlots::slotPath(int slot) const { return w_.txbFile[slot]->text(); }

void MainWindowSlots::attach(int slot, const QString& path, const QString& sizeCaption)
{
    w_.txbFile[slot]->setText(path);
    w_.lblFilesize[slot]->setText(sizeCaption);
    w_.lblFilesize[slot]->setVisible(true);
    w_.cmdClearFile[slot]->setVisible(true);
}

MainWindowInput::MainWindowInput(frmMain& window) : QObject(&window), w_(window)
{
    // The filter on the window sees drag and drop events before the window's own handling, and
    // windowEvent answers them.
    w_.setAcceptDrops(true);
    w_.installEventFilter(this);
    for (QLineEdit* slot : w_.txbFile)
        slot->installEventFilter(this);
    // qobject_cast gives null when txbText is not a MessageTextEdit; then neither signal is
    // connected.
    if (auto* text = qobject_cast<MessageTextEdit*>(w_.txbText)) {
        connect(text, &MessageTextEdit::filesDropped, this, &MainWindowInput::AttachDropped);
        connect(text, &MessageTextEdit::textTooLarge, this,
                [this] { w_.ShowErrorMessage(7, QStringLiteral("Out of memory"), GetText(41)); });
    }
    // Both the main Return key and the keypad Enter get a Ctrl shortcut; the window owns both.
    for (const QKeyCombination keys : {Qt::CTRL | Qt::Key_Return, Qt::CTRL | Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(keys), &w_);
        connect(shortcut, &QShortcut::activated, this, &MainWindowInput::RunMainCommand);
    }
}

void MainWindowInput::AttachDropped(const QStringList& paths)
{
    // In decrypt mode the slots hold received files, so dropped files are not attached.
    if (!w_.blnEncrypt || paths.isEmpty())
        return;
    MainWindowSlots fileSlots(w_);
    for (const UserMessage& message : AttachDroppedFiles(paths, fileSlots).messages)
        desktop().show(message);
}

void MainWindowInput::RunMainCommand()
{
    QPushButton* command = w_.blnEncrypt ? w_.cmdEncryptMessage : w_.cmdDecryptMessage;
    // A disabled or hidden button is not clicked, so the shortcut never does what the user could
    // not do by hand.
    if (command->isEnabled() && command->isVisible())
        command->click();
}

QMimeData* MainWindowInput::ReceivedFileDragData(int slot)
{
    const QString name = w_.txbFile[slot]->text();
    // There is nothing to drag in encrypt mode, or from a slot with a name but no received data.
    if (w_.blnEncrypt || name.isEmpty() || w_.buffers.AttachedFileData[slot].isEmpty())
        return nullptr;
    QString error;
    const QString path = exported_.write(slot, name, w_.buffers.AttachedFileData[slot], error);
    if (path.isEmpty()) {
        // As when saving fails.
        desktop().messageBox(error, MsgIcon::Exclamation, MsgButtons::Ok, GetText(13));
        return nullptr;
    }
    // The caller owns the returned data; dragOutOfSlot gives it to the QDrag.
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(path)});
    return data;
}

void MainWindowInput::dragOutOfSlot(int slot)
{
    QMimeData* data = ReceivedFileDragData(slot);
    if (!data)
        return;
    // exec runs until the drop ends and offers only a copy.
    auto* drag = new QDrag(w_.txbFile[slot]);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
}

bool MainWindowInput::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &w_)
        return windowEvent(event);
    // Only the slot line edits are matched here; events of any other watched object pass on
    // untouched.
    for (int slot = 0; slot < 3; ++slot)
        if (watched == w_.txbFile[slot])
            return slotEvent(slot, event);
    return false;
}

bool MainWindowInput::windowEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // Answering both enter and move keeps the copy cursor while over the window. Returning
        // true keeps the window's default handling out of it.
        if (w_.blnEncrypt && !MessageTextEdit::DroppedFiles(drag->mimeData()).isEmpty())
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList files = MessageTextEdit::DroppedFiles(drop->mimeData());
        // A drop that is ignored is still consumed, so nothing else handles it.
        if (!w_.blnEncrypt || files.isEmpty()) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        AttachDropped(files);
        return true;
    }
    default: return false;
    }
}

bool MainWindowInput::slotEvent(int slot, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Delete with no modifiers empties the slot through its clear button, but only when that
        // button is shown. Otherwise the key goes on to the line edit.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier
            && w_.cmdClearFile[slot]->isVisible()) {
            w_.cmdClearFile[slot]->click();
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A press with any other button forgets the earlier press, so only a left press can start
        // a drag.
        pressedSlot_ = mouse->button() == Qt::LeftButton ? slot : -1;
        pressedAt_ = mouse->position().toPoint();
        return false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A drag starts only if the same slot had the left press, the button is still held, the
        // window is in decrypt mode and the pointer has moved far enough. Example: a press at
        // (10,5) and a move to (13,7) give a Manhattan length of 5, which is too short with a drag
        // distance of 10.
        if (pressedSlot_ != slot || !(mouse->buttons() & Qt::LeftButton) || w_.blnEncrypt
            || (mouse->position().toPoint() - pressedAt_).manhattanLength()
                   < QApplication::startDragDistance())
            return false;
        // The press is cleared first, so moves after the drag cannot start another one. Returning
        // true keeps the line edit from starting its own selection.
        pressedSlot_ = -1;
        dragOutOfSlot(slot);
        return true;
    }
    default: return false;
    }
}
