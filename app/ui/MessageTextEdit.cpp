#include "ui/MessageTextEdit.h"

#include "platform/SensitiveClipboard.h"
#include "support/StrProc.h"
#include "ui/TextboxText.h"

#include <QMimeData>
#include <QTextCursor>
#include <QUrl>

QStringList MessageTextEdit::DroppedFiles(const QMimeData* data)
{
    QStringList paths;
    if (data && data->hasUrls()) {
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                paths << url.toLocalFile();
    }
    return paths;
}

QMimeData* MessageTextEdit::createMimeDataFromSelection() const
{
    QMimeData* data = QPlainTextEdit::createMimeDataFromSelection();
    if (data)
        MarkAsSensitive(*data);
    return data;
}

bool MessageTextEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return !DroppedFiles(source).isEmpty() || QPlainTextEdit::canInsertFromMimeData(source);
}

void MessageTextEdit::insertFromMimeData(const QMimeData* source)
{
    // A file manager offers a dropped file's path as text too; the file is what is meant.
    const QStringList files = DroppedFiles(source);
    if (!files.isEmpty()) {
        emit filesDropped(files);
        return;
    }
    // Held to the bound of Load text and Copy from clipboard: past it the box would stall
    // the window and exhaust its memory.
    if (source && source->hasText()) {
        const QTextCursor cursor = textCursor();
        const qsizetype kept = document()->characterCount() - 1
                               - (cursor.selectionEnd() - cursor.selectionStart());
        if (kept + source->text().size() > LargestTextboxText) {
            emit textTooLarge();
            return;
        }
    }
    QPlainTextEdit::insertFromMimeData(source);
}

void ReplaceTextUndoably(QPlainTextEdit* box, const QString& text)
{
    QTextCursor cursor(box->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.insertText(WithoutCr(text));
    cursor.endEditBlock();
    // The new text is read from its start, as after loading it afresh.
    cursor.movePosition(QTextCursor::Start);
    box->setTextCursor(cursor);
}
