#include "platform/QtDesktop.h"

#include "platform/SensitiveClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QThread>
#include <QUrl>
#include <QWindow>

namespace {

QMessageBox::Icon qtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons qtButtons(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::Ok: break;
    }
    return QMessageBox::Ok;
}

// Closing the box with Escape or its close box counts as the "no further" answer.
MsgAnswer escapeAnswer(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OkCancel:
    case MsgButtons::YesNoCancel: return MsgAnswer::Cancel;
    case MsgButtons::YesNo: return MsgAnswer::No;
    case MsgButtons::Ok: break;
    }
    return MsgAnswer::Ok;
}

// Lets a window that was only just shown be placed on the screen (by the window manager),
// so that what opens on it is centred on its real place, not where it was asked to go.
void letOwnerSettle(const QWidget* owner)
{
    if (!owner || !owner->isVisible() || owner->isMinimized())
        return;
    QDeadlineTimer deadline(500);
    while (!deadline.hasExpired() && !(owner->windowHandle() && owner->windowHandle()->isExposed()))
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

QWidget* QtDesktop::dialogOwner()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    // At start-up, before the window manager has activated the main window.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() == Qt::Window && !w->parentWidget())
            return w;
    return nullptr;
}

void QtDesktop::centreOn(QWidget& dialog, const QWidget* owner)
{
    if (!owner)
        return;
    const QWidget* ownerWindow = owner->window();
    letOwnerSettle(ownerWindow);
    // Sizes that captions set a moment ago are taken before the place is worked out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QRect area = ownerWindow->frameGeometry();
    QSize size = dialog.frameGeometry().size();
    if (!dialog.isVisible())
        size = dialog.size().expandedTo(dialog.minimumSizeHint());
    QRect place(QPoint(), size);
    place.moveCenter(area.center());
    // Kept inside the owner's screen, title bar first.
    if (const QScreen* screen = ownerWindow->screen()) {
        const QRect available = screen->availableGeometry();
        place.moveRight(qMin(place.right(), available.right()));
        place.moveBottom(qMin(place.bottom(), available.bottom()));
        place.moveLeft(qMax(place.left(), available.left()));
        place.moveTop(qMax(place.top(), available.top()));
    }
    dialog.move(place.topLeft());
    // Centred afresh each time, as the owner may have moved meanwhile.
    dialog.setAttribute(Qt::WA_Moved, false);
}

MsgAnswer QtDesktop::messageBox(const QString& text, MsgIcon icon, MsgButtons buttons,
                                const QString& title)
{
    QWidget* owner = dialogOwner();
    letOwnerSettle(owner ? owner->window() : nullptr);
    QMessageBox box(qtIcon(icon), title.isEmpty() ? programName() : title, text, qtButtons(buttons),
                    owner);
    switch (box.exec()) {
    case QMessageBox::Ok: return MsgAnswer::Ok;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    default: return escapeAnswer(buttons);
    }
}

int QtDesktop::showModal(QDialog& dialog)
{
    QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : dialogOwner();
    if (!dialog.testAttribute(Qt::WA_Moved)) {
        // Every window opens centred over the one it belongs to.
        centreOn(dialog, owner);
    } else if (owner) {
        // The program placed it relative to its owner: the same place relative to where the
        // owner really is, once the window manager has put it there.
        const QPoint offset = dialog.pos() - owner->frameGeometry().topLeft();
        letOwnerSettle(owner);
        dialog.move(owner->frameGeometry().topLeft() + offset);
    }
    return dialog.exec();
}

QString QtDesktop::openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                const QString& filter)
{
    letOwnerSettle(parent ? parent->window() : nullptr);
    return QFileDialog::getOpenFileName(parent ? parent : dialogOwner(), caption, dir, filter);
}

QString QtDesktop::saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                const QString& filter, bool confirmOverwrite,
                                const QString& defaultSuffix)
{
    if (!parent)
        parent = dialogOwner();
    letOwnerSettle(parent ? parent->window() : nullptr);
    // The dialog opens in dir's folder and offers dir's file name, if it names one.
    const QFileInfo start(dir);
    const bool folderOnly = dir.isEmpty() || start.isDir();
    QFileDialog dialog(parent, caption, folderOnly ? dir : start.absolutePath(), filter);
    if (!folderOnly)
        dialog.selectFile(start.fileName());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool QtDesktop::openPath(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void QtDesktop::clipboardClear() { QApplication::clipboard()->clear(); }

void QtDesktop::clipboardSetText(const QString& text) { QApplication::clipboard()->setText(text); }

void QtDesktop::clipboardSetSensitiveText(const QString& text)
{
    QApplication::clipboard()->setMimeData(SensitiveTextMimeData(text));
}

QString QtDesktop::clipboardText() { return QApplication::clipboard()->text(); }

void QtDesktop::watchClipboard(QObject* receiver, std::function<void()> handler)
{
    // The selection and find buffers are not the clipboard the program reads.
    QObject::connect(QApplication::clipboard(), &QClipboard::changed, receiver,
                     [handler = std::move(handler)](QClipboard::Mode mode) {
                         if (mode == QClipboard::Clipboard)
                             handler();
                     });
}

void QtDesktop::processEvents() { QApplication::processEvents(); }

void QtDesktop::waitMs(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

void QtDesktop::endProgram(int code)
{
    // The event loop ends once the caller has returned, and the program closes down in
    // order: the clipboard is handed on rather than dropped.
    ended_ = true;
    QCoreApplication::exit(code);
}
