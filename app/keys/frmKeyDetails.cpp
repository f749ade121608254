/*
 * Shows one key list entry as six caption/value label pairs laid out in twips, one row each.
 * SetLanguageDependentText swaps the English captions for program texts. Each time the window is
 * shown, Form_Activate places it below the main window and fills the values from EntryText and
 * EntryDay, leaving the computed checksum in the frmKeyFrom object's intKeyChecksum.
 */
#include "keys/frmKeyDetails.h"

#include "keys/KeyListEntry.h"
#include "keys/frmKeyFrom.h"
#include "platform/Twips.h"
#include "shell/ProgramText.h"
#include "shell/frmMain.h"
#include "support/DatePr2.h"

#include <QLabel>
#include <QPushButton>

namespace {
constexpr int OffsetBelowMainTop = 3775;
constexpr int CaptionWidth = 5600;
constexpr int RowHeight = 400;
constexpr int Margin = 120;
}

frmKeyDetails::frmKeyDetails(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmKeyDetails");
    setWindowTitle("Key details");
    // Each entry refers to one member array of two labels, caption at index 0 and value at index
    // 1; both share the object name and are told apart by the Index property.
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
    int row = 0;
    for (Pair& p : pairs) {
        for (int i = 0; i < 2; ++i) {
            p.labels[i] = new QLabel(i == 0 ? QString(p.caption) : QString(), this);
            p.labels[i]->setObjectName(p.name);
            p.labels[i]->setProperty("Index", i);
            p.labels[i]->setWordWrap(true);
        }
        // Row n starts at Margin + n·RowHeight twips: the sixth pair (row 5) is at 120 + 5·400 =
        // 2120.
        p.labels[0]->setGeometry(twipsToPixels(Margin), twipsToPixels(Margin + row * RowHeight),
                                 twipsToPixels(CaptionWidth), twipsToPixels(RowHeight));
        p.labels[1]->setGeometry(twipsToPixels(Margin + CaptionWidth + 100), twipsToPixels(Margin + row * RowHeight),
                                 twipsToPixels(5200), twipsToPixels(RowHeight));
        p.labels[1]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        ++row;
    }
    QFont fixed("Courier New");
    fixed.setStyleHint(QFont::Monospace);
    lblKey[1]->setFont(fixed);

    cmdClose = new QPushButton("Close", this);
    cmdClose->setObjectName("cmdClose");
    // row is 6 after the loop, so the button sits at 120 + 2400 + 120 = 2640 twips, just below the
    // last pair.
    cmdClose->setGeometry(twipsToPixels(Margin), twipsToPixels(Margin + row * RowHeight + 120),
                          twipsToPixels(1400), twipsToPixels(400));
    // Close only hides the window, so the same dialog is filled again on its next show.
    connect(cmdClose, &QPushButton::clicked, this, [this] { hide(); });
    resize(twipsToPixels(11300), twipsToPixels(Margin * 2 + row * RowHeight + 700));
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
}

void frmKeyDetails::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Filling after the base event means every show, not only the first, refreshes the values from
    // the current entry.
    Form_Activate();
}

void frmKeyDetails::Form_Activate()
{
    if (frmMain* main = mainWindow()) {
        const QRect frame = main->frameGeometry();
        move(frame.left(), frame.top() + twipsToPixels(OffsetBelowMainTop));
    }
    const QString empty = u'[' + GetText(133) + u']';
    const EntryParts parts = SplitEntryText(EntryText);
    lblTarget[1]->setText(parts.target.isEmpty() ? empty : parts.target);
    lblDate[1]->setText(parts.date.isEmpty() ? empty : parts.date);
    lblKey[1]->setText(parts.key);
    // Only spaces are left out of the count: "ab cd" gives 5 − 1 = 4, and a tab still counts.
    lblNumChars[1]->setText(QString::number(parts.key.size() - parts.key.count(u' ')));
    frmKeyFrom& rules = keyFrom();
    rules.intKeyChecksum = rules.KeyChecksum(rules.ReducedKey(parts.key).view());
    lblChecksum[1]->setText(u' ' + QString::number(rules.intKeyChecksum));
    lblKeyAddedOn[1]->setText(KeyDateText(EntryDay));
}
