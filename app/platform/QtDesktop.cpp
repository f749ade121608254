#include "platform/QtDesktop.h"

#include "platform/SensitiveClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QThread>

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

} // namespace

MsgAnswer QtDesktop::messageBox(const QString& text, MsgIcon icon, MsgButtons buttons,
                                const QString& title)
{
    QMessageBox box(qtIcon(icon), title.isEmpty() ? programName() : title, text, qtButtons(buttons),
                    QApplication::activeWindow());
    switch (box.exec()) {
    case QMessageBox::Ok: return MsgAnswer::Ok;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    default: return escapeAnswer(buttons);
    }
}

int QtDesktop::showModal(QDialog& dialog) { return dialog.exec(); }

QString QtDesktop::openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString QtDesktop::saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                const QString& filter, bool confirmOverwrite)
{
    const QFileDialog::Options options = confirmOverwrite ? QFileDialog::Options()
                                                          : QFileDialog::DontConfirmOverwrite;
    return QFileDialog::getSaveFileName(parent, caption, dir, filter, nullptr, options);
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
