/*
 * Builds the key details dialog from six caption and value label pairs and a Close button, placed
 * in twips; layOut sizes each row to the taller of its two wrapped labels. The caller sets
 * EntryText and EntryDay. Each show moves the dialog below the main window's top and fills the
 * values from the entry's parts, with the checksum computed through the shared frmKeyFrom.
 * SetLanguageDependentText replaces the English captions set at construction with program texts
 * and lays the dialog out again.
 */
#include "ui/frmKeyDetails.h"

#include "keys/KeyListEntry.h"
#include "platform/Twips.h"
#include "support/DatePr2.h"
#include "text/ProgramText.h"
#include "ui/frmKeyFrom.h"
#include "ui/frmMain.h"

#include <algorithm>

#include <QLabel>
#include <QPushButton>

namespace {
constexpr int OffsetBelowMainTop = 3775;
constexpr int CaptionWidth = 5600;
constexpr int ValueWidth = 5200;
constexpr int RowHeight = 400;
constexpr int Margin = 120;
} // namespace

frmKeyDetails::frmKeyDetails(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmKeyDetails");
    setWindowTitle("Key details");
    // Each Pair holds its member array by reference, so the loop fills the members themselves.
    struct Pair {
        std::array<QLabel*, 2>& labels;
        const char* name;
        const char* caption;
    } pairs[] = {
        {lblTarget, "lblTarget", "Email address or name that this key is to be used with:"},
        {lblDate, "lblDate", "Date of first use of this key:"},
        {lblKey, "lblKey", "Key:"},
        {lblNumChars, "lblNumChars", "Number of non-space characters:"},
        {lblChecksum, "lblChecksum", "Checksum:"},
        {lblKeyAddedOn, "lblKeyAddedOn", "Key added on:"},
    };
    for (Pair& p : pairs) {
        for (int i = 0; i < 2; ++i) {
            // Element 0 starts with the English caption; element 1 stays empty until the dialog is
            // shown.
            p.labels[i] = new QLabel(i == 0 ? QString(p.caption) : QString(), this);
            // Both labels of a pair share one object name; the Index property tells them apart.
            p.labels[i]->setObjectName(p.name);
            p.labels[i]->setProperty("Index", i);
            p.labels[i]->setWordWrap(true);
        }
        // Only the values can be selected, so a key or checksum can be copied.
        p.labels[1]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    // The style hint asks for a monospace font if Courier New is not installed, so the key's
    // characters line up.
    QFont fixed("Courier New");
    fixed.setStyleHint(QFont::Monospace);
    lblKey[1]->setFont(fixed);

    cmdClose = new QPushButton("Close", this);
    cmdClose->setObjectName("cmdClose");
    connect(cmdClose, &QPushButton::clicked, this, [this] { hide(); });
    layOut();
}

void frmKeyDetails::layOut()
{
    const int captionLeft = twipsToPixels(Margin);
    // The value column starts 100 twips right of the caption column.
    const int valueLeft = twipsToPixels(Margin + CaptionWidth + 100);
    const int captionWidth = twipsToPixels(CaptionWidth);
    const int valueWidth = twipsToPixels(ValueWidth);
    int top = twipsToPixels(Margin);
    for (auto* pair : {&lblTarget, &lblDate, &lblKey, &lblNumChars, &lblChecksum, &lblKeyAddedOn}) {
        QLabel* caption = (*pair)[0];
        QLabel* value = (*pair)[1];
        // heightForWidth gives the wrapped height, so the row takes the largest of the three.
        // Example: 20, 36 and 18 pixels give a 36-pixel row.
        const int height = std::max({twipsToPixels(RowHeight),
                                     caption->heightForWidth(captionWidth),
                                     value->heightForWidth(valueWidth)});
        caption->setGeometry(captionLeft, top, captionWidth, height);
        value->setGeometry(valueLeft, top, valueWidth, height);
        top += height;
    }
    // Close sits 120 twips below the last row; the dialog's height adds Margin + 700 twips to make
    // room for it.
    cmdClose->setGeometry(captionLeft, top + twipsToPixels(120),
                          std::max(twipsToPixels(1400), cmdClose->sizeHint().width()),
                          twipsToPixels(400));
    resize(twipsToPixels(11300), top + twipsToPixels(Margin + 700));
}

void frmKeyDetails::SetLanguageDependentText()
{
    setWindowTitle(GetText(163));
    cmdClose->setText(GetText(101));
    lblKey[0]->setText(GetText(110) + u':');
    lblTarget[0]->setText(GetText(131));
    lblDate[0]->setText(GetText(132));
    lblKeyAddedOn[0]->setText(GetText(134));
    lblNumChars[0]->setText(GetText(135));
    lblChecksum[0]->setText(GetText(136));
    // A screen reader reads each value together with what it is.
    for (auto* pair : {&lblTarget, &lblDate, &lblKey, &lblNumChars, &lblChecksum, &lblKeyAddedOn})
        (*pair)[1]->setAccessibleDescription((*pair)[0]->text());
    // Captions in another language may wrap differently, so the rows are laid out again.
    layOut();
}

void frmKeyDetails::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void frmKeyDetails::Form_Activate()
{
    if (frmMain* main = mainWindow()) {
        const QRect frame = main->frameGeometry();
        // The dialog lines up with the main window's left frame edge, OffsetBelowMainTop twips
        // below its top.
        move(frame.left(), frame.top() + twipsToPixels(OffsetBelowMainTop));
    }
    if (EntryText.isEmpty()) {
        // No entry selected: nothing to describe, not the checksum of an empty key.
        for (auto* field : {lblTarget[1], lblDate[1], lblKey[1], lblNumChars[1], lblChecksum[1],
                            lblKeyAddedOn[1]})
            field->clear();
        layOut();
        return;
    }
    // A missing target or date shows as text 133 in square brackets.
    const QString empty = u'[' + GetText(133) + u']';
    const EntryParts parts = SplitEntryText(EntryText);
    lblTarget[1]->setText(parts.target.isEmpty() ? empty : parts.target);
    lblDate[1]->setText(parts.date.isEmpty() ? empty : parts.date);
    lblKey[1]->setText(parts.key);
    // Counts every character that is not a space: "ab cd" gives 4.
    lblNumChars[1]->setText(QString::number(parts.key.size() - parts.key.count(u' ')));
    frmKeyFrom& rules = keyFrom();
    // The checksum of the reduced key is stored in the shared frmKeyFrom's intKeyChecksum,
    // replacing what it held. KeyChecksum also writes to that object's strKeyDigest.
    rules.intKeyChecksum = rules.KeyChecksum(rules.ReducedKey(parts.key).view());
    lblChecksum[1]->setText(QString::number(rules.intKeyChecksum));
    lblKeyAddedOn[1]->setText(KeyDateText(EntryDay));
    // Laid out after filling, since a long key may wrap onto more lines.
    layOut();
}
