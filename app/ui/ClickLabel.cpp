/*
 * A label that emits clicked on a left-button release inside it and doubleClicked on a left
 * double-click. After setPressable it also takes keyboard focus, draws the style's focus frame and
 * presses on Space, Return or Enter. An accessibility factory, installed once when the first label
 * is built, presents each pressable label as a button whose press action calls press(); other
 * labels are left to Qt's default.
 */
#include "ui/ClickLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace {

// A pressable label reads as a button whose name is the label's text.
class PressableLabelAccessible : public QAccessibleWidget {
public:
    explicit PressableLabelAccessible(ClickLabel* label)
        : QAccessibleWidget(label, QAccessible::Button)
    {
        addControllingSignal(QStringLiteral("clicked()"));
    }
    QString text(QAccessible::Text t) const override
    {
        // An accessible name set on the label wins; without one, a label reading "Help" is
        // announced as "Help".
        if (t == QAccessible::Name && label()->accessibleName().isEmpty())
            return label()->text();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& actionName) override
    {
        // Assistive tools that press it reach the same press() as the keyboard does.
        if (actionName == pressAction())
            label()->press();
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    ClickLabel* label() const { return static_cast<ClickLabel*>(widget()); }
};

QAccessibleInterface* pressableLabelFactory(const QString& className, QObject* object)
{
    // Returning nullptr lets Qt try other factories or its default, which is what a plain,
    // unpressable label gets.
    if (className != QLatin1String("ClickLabel"))
        return nullptr;
    auto* label = static_cast<ClickLabel*>(object);
    return label->isPressable() ? new PressableLabelAccessible(label) : nullptr;
}

} // namespace

ClickLabel::ClickLabel(QWidget* parent) : QLabel(parent)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(pressableLabelFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
}

void ClickLabel::setPressable(const QString& description)
{
    pressable_ = true;
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleDescription(description);
    setToolTip(description);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A press dragged off the label and released outside it emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

void ClickLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
    QLabel::mouseDoubleClickEvent(event);
}

void ClickLabel::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // The keypad flag is masked out so that keypad Enter counts; with Shift, Ctrl or Alt held, the
    // key goes on to QLabel.
    if (pressable_ && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
        && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        press();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void ClickLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    // The label keeps its look; only keyboard focus adds the style's focus frame.
    if (!hasFocus())
        return;
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}
