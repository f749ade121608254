#include "ui/TextboxText.h"

#include "support/StrProc.h"

#include <QPlainTextEdit>
#include <QTextDocument>

#include <utility>

QString TextboxText(const QPlainTextEdit* box)
{
    // The raw text keeps no-break spaces, which the plain-text form would turn into spaces.
    QString raw = box->document()->toRawText();
    raw.replace(QChar::ParagraphSeparator, u'\n');
    raw.replace(QChar::LineSeparator, u'\n');
    return WithCrLf(raw);
}

void SetTextboxText(QPlainTextEdit* box, QString text)
{
    box->setPlainText(WithoutCr(std::move(text)));
}

qsizetype TextboxLength(const QPlainTextEdit* box)
{
    const QTextDocument* doc = box->document();
    if (doc->isEmpty())
        return 0;
    // Every block but the last ends in a line break, which counts as CR LF.
    return doc->characterCount() - 1 + (doc->blockCount() - 1);
}
