#pragma once
// A label that reports clicks and double-clicks, for the main window's clickable labels.
// A label made pressable also takes keyboard focus, acts on Space and Enter, and tells
// screen readers it is a button that can be pressed and what pressing it does.
#include <QLabel>

class ClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickLabel(QWidget* parent = nullptr);

    // Makes a click reachable without a mouse; `description` says what it does.
    void setPressable(const QString& description);
    bool isPressable() const { return pressable_; }
    // Acts as a click does.
    void press() { emit clicked(); }

signals:
    void clicked();
    void doubleClicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool pressable_ = false;
};
