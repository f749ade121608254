#pragma once
// The text box that holds a message's plaintext. What is copied or dragged out of it is
// marked as secret for clipboard managers; files dropped on it are handed to the window
// to attach, while dropped or pasted text is inserted, up to the most the box holds.
#include <QPlainTextEdit>
#include <QStringList>

class MessageTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MessageTextEdit(QWidget* parent = nullptr) : QPlainTextEdit(parent) {}

    // The local files a drop carries; empty when it carries none.
    static QStringList DroppedFiles(const QMimeData* data);

signals:
    void filesDropped(const QStringList& paths);
    // Pasted or dropped text that would take the box past the most it holds; nothing was
    // inserted.
    void textTooLarge();

protected:
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

// Replaces the whole text of box as one editing step, so that Ctrl+Z brings the earlier
// draft back. Line breaks may be CR LF, LF or CR.
void ReplaceTextUndoably(QPlainTextEdit* box, const QString& text);
