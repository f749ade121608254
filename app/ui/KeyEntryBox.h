#pragma once
// The box a key is typed into. Unlike a line edit it keeps no undo history, shares
// its text with no one and hands it to no input method: the characters live in one
// locked SecretText that is overwritten as they are deleted or replaced, so a master
// key typed here cannot be brought back (Ctrl+Z does nothing) or found in freed memory.
#include "support/SecretText.h"

#include <QLineEdit>
#include <QWidget>

#include <cstdlib>
#include <functional>

class KeyEntryBox : public QWidget {
    Q_OBJECT
public:
    explicit KeyEntryBox(QWidget* parent = nullptr);

    // The key as typed. Read it here; every copy taken out must be wiped by its taker.
    const SecretText& secret() const { return text_; }
    // A copy of the key, for callers that compare it; wipe it after use.
    QString text() const { return text_.view().toString(); }
    // Replaces the text (cut at the maximum length); nothing of the old one remains.
    void setText(QStringView text);
    void clear() { setText({}); }

    // Selects the whole key, so that what is typed next replaces it.
    void selectAll();
    int selectionLength() const { return int(std::abs(cursor_ - anchor_)); }

    // Asked before typed, pasted or composed characters go in; when it returns false
    // nothing is inserted (it tells the user why).
    void setInsertCheck(std::function<bool(QStringView)> check) { insertCheck_ = std::move(check); }

    int maxLength() const { return maxLength_; }
    void setMaxLength(int n);
    int cursorPosition() const { return int(cursor_); }
    void setCursorPosition(int pos);

    // Normal shows the key; Password shows the conceal character for each character.
    QLineEdit::EchoMode echoMode() const { return echoMode_; }
    void setEchoMode(QLineEdit::EchoMode mode);
    QChar concealCharacter() const { return concealCharacter_; }
    void setConcealCharacter(QChar c);
    // What the box shows. In Normal mode this reads the key's own buffer: use it at once.
    QString displayText() const;

    QSize sizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    void textChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Puts typed or pasted characters in place of the selection, as far as room allows.
    void insertTyped(QStringView typed);
    bool removeSelection();
    void moveCursor(qsizetype pos, bool select);
    qsizetype positionAt(int x) const;
    int textLeft() const;
    bool handlesKey(const QKeyEvent* key) const;

    SecretText text_;
    qsizetype cursor_ = 0;
    qsizetype anchor_ = 0; // the other end of the selection; equal to cursor_ when none
    int maxLength_ = 32767;
    QLineEdit::EchoMode echoMode_ = QLineEdit::Normal;
    QChar concealCharacter_ = u'*';
    std::function<bool(QStringView)> insertCheck_;
};
