#include "platform/EnterPressesButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

namespace {

class EnterPressesButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        // Keys reach a button only while it has the focus.
        auto* button = qobject_cast<QPushButton*>(watched);
        if (!button)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false; // Ctrl+Return and the like keep their own meaning
        // A held key presses once.
        if (!key->isAutoRepeat() && button->isEnabled() && button->isVisible())
            button->click();
        return true;
    }
};

} // namespace

void InstallEnterPressesButton()
{
    static QPointer<EnterPressesButton> installed;
    if (installed || !qApp)
        return;
    installed = new EnterPressesButton(qApp);
    qApp->installEventFilter(installed);
}
