/*
 * A hand-drawn single-line entry box for key material. The text sits in text_, with cursor_ and
 * anchor_ marking the caret and the other end of the selection; edits go through insertTyped and
 * removeSelection, and caret moves go through moveCursor. Displayed, accessible and input-method
 * text all come from displayText, which in any echo mode but Normal shows one conceal character
 * per character. Copy, cut, undo and redo are swallowed, and insertCheck_ may reject typed or
 * pasted text before maxLength_ trims it.
 */
#include "ui/KeyEntryBox.h"

#include "support/Wipe.h"

#include <QAccessibleWidget>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace {

// Pixels between the box's edges and the clip area on each side; the text starts one pixel further
// in.
constexpr int TextMargin = 3;

// Text a key press would put in the box: printable characters, typed without Ctrl.
bool isTypedText(const QKeyEvent* key)
{
    const QString t = key->text();
    // Arrows and function keys give no text, and Ctrl combinations are left to the shortcut
    // checks, so Ctrl+V is never typed as text.
    if (t.isEmpty() || (key->modifiers() & Qt::ControlModifier))
        return false;
    return std::all_of(t.begin(), t.end(), [](QChar c) { return c.isPrint(); });
}

// What a screen reader learns of the box: a text field named by its label, read as a
// password field while the key is concealed. Its value is what the box shows, so a
// concealed key is never spoken.
class KeyEntryBoxAccessible : public QAccessibleWidget {
public:
    explicit KeyEntryBoxAccessible(KeyEntryBox* box)
        : QAccessibleWidget(box, QAccessible::EditableText)
    {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        s.passwordEdit = box()->echoMode() != QLineEdit::Normal;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return box()->displayText();
        return QAccessibleWidget::text(t);
    }

private:
    KeyEntryBox* box() const { return static_cast<KeyEntryBox*>(widget()); }
};

QAccessibleInterface* keyEntryBoxAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("KeyEntryBox") && object && object->isWidgetType())
        return new KeyEntryBoxAccessible(static_cast<KeyEntryBox*>(object));
    return nullptr;
}

} // namespace

KeyEntryBox::KeyEntryBox(QWidget* parent) : QWidget(parent)
{
    static const bool accessibleInstalled = (QAccessible::installFactory(keyEntryBoxAccessible),
                                             true);
    Q_UNUSED(accessibleInstalled);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled); // composed characters arrive as commits
    setCursor(Qt::IBeamCursor);
    setBackgroundRole(QPalette::Base);
    text_.reserve(maxLength_ < 1024 ? maxLength_ : 1024);
}

void KeyEntryBox::setText(QStringView text)
{
    // Text past maxLength_ is dropped. The caret ends after the last character with nothing
    // selected, and textChanged fires even when the text is the same.
    text_.assign(text.left(maxLength_));
    cursor_ = anchor_ = text_.size();
    update();
    emit textChanged();
}

void KeyEntryBox::selectAll()
{
    anchor_ = 0;
    moveCursor(text_.size(), true);
}

void KeyEntryBox::setMaxLength(int n)
{
    // A negative limit becomes 0. Shortening the text drops any selection and clamps the caret;
    // textChanged fires only when characters were cut.
    maxLength_ = std::max(n, 0);
    text_.reserve(maxLength_);
    if (text_.size() > maxLength_) {
        text_.truncate(maxLength_);
        moveCursor(std::min(cursor_, text_.size()), false);
        emit textChanged();
    }
}

void KeyEntryBox::setCursorPosition(int pos)
{
    // Out-of-range positions are clamped, so 50 in a 10-character text becomes 10, and the
    // selection is dropped.
    moveCursor(std::clamp<qsizetype>(pos, 0, text_.size()), false);
}

void KeyEntryBox::setEchoMode(QLineEdit::EchoMode mode)
{
    echoMode_ = mode;
    update();
}

void KeyEntryBox::setConcealCharacter(QChar c)
{
    concealCharacter_ = c;
    update();
}

QString KeyEntryBox::displayText() const
{
    if (echoMode_ == QLineEdit::Normal)
        return text_.borrowed();
    return QString(text_.size(), concealCharacter_);
}

QSize KeyEntryBox::sizeHint() const
{
    const QFontMetrics fm(font());
    return {fm.averageCharWidth() * 32 + 2 * TextMargin, fm.height() + 2 * TextMargin};
}

QVariant KeyEntryBox::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // The input method is told nothing of the text around the cursor.
    switch (query) {
    case Qt::ImEnabled: return true;
    case Qt::ImHints:
        // Asks the input method to treat the text as hidden and sensitive, with no prediction or
        // automatic capitals.
        return int(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText
                   | Qt::ImhNoAutoUppercase);
    case Qt::ImCursorRectangle: {
        const QFontMetrics fm(font());
        // Measured on the shown text, so the candidate window sits at the drawn caret even when
        // the key is concealed.
        const int x = textLeft() + fm.horizontalAdvance(displayText(), int(cursor_));
        return QRect(x, (height() - fm.height()) / 2, 1, fm.height());
    }
    default: return {};
    }
}

bool KeyEntryBox::event(QEvent* event)
{
    // Typing and editing keys belong to the box, not to shortcuts of the window.
    if (event->type() == QEvent::ShortcutOverride && handlesKey(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

bool KeyEntryBox::handlesKey(const QKeyEvent* key) const
{
    if (isTypedText(key))
        return true;
    // These must match what keyPressEvent acts on. Enter, Escape and Tab are not claimed, so the
    // dialog's buttons still get them.
    for (auto k : {QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Copy, QKeySequence::Cut,
                   QKeySequence::Paste, QKeySequence::SelectAll})
        if (key->matches(k))
            return true;
    switch (key->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End: return true;
    default: return false;
    }
}

void KeyEntryBox::keyPressEvent(QKeyEvent* key)
{
    // With Shift, arrows, Home and End extend the selection from anchor_ instead of dropping it.
    const bool select = key->modifiers() & Qt::ShiftModifier;
    // The empty branch still ends at the accept below, so these keys are consumed and reach
    // nothing else.
    if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)
        || key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut)) {
        // There is no history to go back to, and a key never leaves through the clipboard.
    } else if (key->matches(QKeySequence::Paste)) {
        QString pasted = QGuiApplication::clipboard()->text();
        // A key copied as a whole line brings its line break along; that is not part of it.
        qsizetype end = pasted.size();
        // Only trailing CR and LF are removed: "ABC\r\n" becomes "ABC", while a break inside the
        // text stays for insertTyped's check.
        while (end > 0 && (pasted[end - 1] == u'\n' || pasted[end - 1] == u'\r'))
            --end;
        insertTyped(QStringView(pasted).left(end));
        // The local copy is overwritten once it has been inserted, unless it is still shared.
        wipe(pasted);
    } else if (key->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) {
        if (!removeSelection()) {
            // A selection is deleted instead of a character. Otherwise Backspace takes the
            // character before the caret and Delete the one after, and either does nothing at its
            // own end of the text.
            const qsizetype at = key->key() == Qt::Key_Backspace ? cursor_ - 1 : cursor_;
            if (at >= 0 && at < text_.size()) {
                text_.remove(at, 1);
                cursor_ = anchor_ = at;
                emit textChanged();
            }
        }
        update();
    } else if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) {
        const bool collapse = !select && cursor_ != anchor_;
        const qsizetype step = key->key() == Qt::Key_Left ? -1 : 1;
        // Without Shift, an existing selection collapses to its edge instead of stepping: a
        // selection from 2 to 5 goes to 2 on Left and to 5 on Right.
        const qsizetype to = collapse ? (step < 0 ? std::min(cursor_, anchor_)
                                                  : std::max(cursor_, anchor_))
                                      : std::clamp<qsizetype>(cursor_ + step, 0, text_.size());
        moveCursor(to, select);
    } else if (key->key() == Qt::Key_Home || key->key() == Qt::Key_End) {
        moveCursor(key->key() == Qt::Key_Home ? 0 : text_.size(), select);
    } else if (isTypedText(key)) {
        insertTyped(key->text());
    } else {
        key->ignore(); // Enter, Escape and Tab go on to the dialog
        return;
    }
    key->accept();
}

void KeyEntryBox::inputMethodEvent(QInputMethodEvent* event)
{
    // Only committed text is inserted; text still being composed is neither stored nor drawn.
    insertTyped(event->commitString());
    event->accept();
}

void KeyEntryBox::insertTyped(QStringView typed)
{
    // A rejected insertion leaves the text and the selection untouched.
    if (typed.isEmpty() || (insertCheck_ && !insertCheck_(typed)))
        return;
    const bool removed = removeSelection();
    // Room is counted after the selection is gone: with a limit of 10 and a text of 8, pasting
    // "ABCD" inserts "AB".
    const qsizetype room = std::max<qsizetype>(maxLength_ - text_.size(), 0);
    const QStringView fitting = typed.left(room);
    if (!fitting.isEmpty()) {
        text_.insert(cursor_, fitting);
        cursor_ = anchor_ = cursor_ + fitting.size();
    }
    update();
    if (removed || !fitting.isEmpty())
        emit textChanged();
}

bool KeyEntryBox::removeSelection()
{
    // Only edits the text and the caret; repainting and textChanged are left to the caller.
    if (cursor_ == anchor_)
        return false;
    const qsizetype from = std::min(cursor_, anchor_);
    text_.remove(from, std::abs(cursor_ - anchor_));
    cursor_ = anchor_ = from;
    return true;
}

void KeyEntryBox::moveCursor(qsizetype pos, bool select)
{
    cursor_ = pos;
    if (!select)
        anchor_ = pos;
    update();
}

int KeyEntryBox::textLeft() const { return TextMargin + 1; }

qsizetype KeyEntryBox::positionAt(int x) const
{
    const QFontMetrics fm(font());
    const QString shown = displayText();
    // A click left of a character's middle places the caret before it: left of the middle of the
    // fourth character gives 3, right of it gives 4.
    for (qsizetype i = 0; i < text_.size(); ++i) {
        const int mid = textLeft()
                        + (fm.horizontalAdvance(shown, int(i))
                           + fm.horizontalAdvance(shown, int(i + 1)))
                              / 2;
        if (x < mid)
            return i;
    }
    return text_.size();
}

void KeyEntryBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        moveCursor(positionAt(int(event->position().x())), event->modifiers() & Qt::ShiftModifier);
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void KeyEntryBox::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void KeyEntryBox::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void KeyEntryBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this);
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &p, this);

    const QFontMetrics fm(font());
    const QString shown = displayText();
    const int baseline = (height() - fm.height()) / 2 + fm.ascent();
    const int left = textLeft();
    auto xOf = [&](qsizetype i) { return left + fm.horizontalAdvance(shown, int(i)); };
    p.setClipRect(rect().adjusted(TextMargin, 0, -TextMargin, 0));
    if (cursor_ != anchor_) {
        const qsizetype from = std::min(cursor_, anchor_), to = std::max(cursor_, anchor_);
        // The highlight spans from the selection's first edge to one pixel before its last, and
        // from ascent to descent.
        p.fillRect(QRect(QPoint(xOf(from), baseline - fm.ascent()),
                         QPoint(xOf(to) - 1, baseline + fm.descent())),
                   palette().highlight());
    }
    p.setPen(palette().text().color());
    p.drawText(QPoint(left, baseline), shown);
    // The one-pixel caret is drawn only while the box has focus, and it does not blink.
    if (hasFocus())
        p.fillRect(QRect(xOf(cursor_), baseline - fm.ascent(), 1, fm.height()), palette().text());
}
