#include "ui/frmLargeTextbox.h"

#include "platform/Desktop.h"
#include "platform/Twips.h"
#include "support/StrProc.h"
#include "text/ProgramText.h"
#include "ui/MessageTextEdit.h"
#include "ui/TextboxText.h"
#include "ui/frmMain.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocumentFragment>

namespace {

constexpr int MinimumWidth = 9000;  // twips
constexpr int MinimumHeight = 2000; // twips

} // namespace

frmLargeTextbox::frmLargeTextbox(frmMain* main) : QDialog(main), main_(main)
{
    setObjectName(QStringLiteral("frmLargeTextbox"));
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint
                   | Qt::WindowTitleHint);
    txbText = new MessageTextEdit(this);
    txbText->setObjectName(QStringLiteral("txbText"));
    txbText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // As in the main window: Tab moves on rather than typing into the message.
    txbText->setTabChangesFocus(true);
    cmdCopyToClipboard = new QPushButton(this);
    cmdCopyToClipboard->setObjectName(QStringLiteral("cmdCopyToClipboard"));
    cmdClose = new QPushButton(this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    setMinimumSize(twipsToPixels(MinimumWidth), twipsToPixels(MinimumHeight));

    connect(cmdCopyToClipboard, &QPushButton::clicked, this,
            [this] { cmdCopyToClipboard_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    // The caption follows the selection, however it was made.
    connect(txbText, &QPlainTextEdit::selectionChanged, this, [this] { UpdateCopyButton(); });
}

void frmLargeTextbox::UpdateCopyButton()
{
    const bool selection = txbText->textCursor().hasSelection();
    const bool english = LanguageIndex == LanguageEnglish;
    cmdCopyToClipboard->setText(GetText(selection ? 176 : 175));
    const int width = selection ? (english ? 3750 : 5700) : (english ? 2500 : 3500);
    cmdCopyToClipboard->resize(twipsToPixels(width), cmdCopyToClipboard->sizeHint().height());
}

void frmLargeTextbox::cmdCopyToClipboard_Click()
{
    QTextCursor cursor = txbText->textCursor();
    desktop().clipboardClear();
    if (cursor.hasSelection())
        desktop().clipboardSetSensitiveText(WithCrLf(cursor.selection()
                                                         .toRawText()
                                                         .replace(QChar::ParagraphSeparator, u'\n')
                                                         .replace(QChar::LineSeparator, u'\n')));
    else
        desktop().clipboardSetSensitiveText(TextboxText(txbText));
    cursor.clearSelection();
    txbText->setTextCursor(cursor);
    UpdateCopyButton();
    cmdClose->setFocus();
}

void frmLargeTextbox::returnText()
{
    // Edits made here reach the main window.
    SetTextboxText(main_->txbText, TextboxText(txbText));
}

void frmLargeTextbox::cmdClose_Click()
{
    returnText();
    hide();
}

void frmLargeTextbox::reject() { cmdClose_Click(); }

void frmLargeTextbox::closeEvent(QCloseEvent* event)
{
    returnText();
    QDialog::closeEvent(event);
}

void frmLargeTextbox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void frmLargeTextbox::Form_Activate()
{
    // Clearly larger than the text box it enlarges: a quarter larger than the whole main
    // window, centred on it, and never beyond the screen.
    const QRect m = main_->geometry();
    QRect place(QPoint(), QSize(m.width() * 5 / 4, m.height() * 5 / 4).expandedTo(minimumSize()));
    place.moveCenter(m.center());
    if (const QScreen* screen = main_->screen()) {
        // Room for the title bar above; moved onto the screen first, cut to it only where
        // it is larger than the screen.
        const QRect available = screen->availableGeometry().adjusted(0, twipsToPixels(300), 0, 0);
        place.moveLeft(
            qMax(available.left(), qMin(place.left(), available.right() - place.width())));
        place.moveTop(
            qMax(available.top(), qMin(place.top(), available.bottom() - place.height())));
        place = place.intersected(available);
        place.setSize(place.size().expandedTo(minimumSize()));
    }
    setGeometry(place);
    layoutControls();

    // The box starts where the main text box does and fills the window's width (the main
    // one shares its row with the tool buttons, this one has the row to itself).
    const int left = main_->txbText->geometry().x();
    txbText->setGeometry(left, txbText->y(), width() - left - twipsToPixels(160),
                         height() - cmdClose->height() - twipsToPixels(700));
    SetTextboxText(txbText, TextboxText(main_->txbText));
    txbText->moveCursor(QTextCursor::Start);
    txbText->setReadOnly(main_->txbText->isReadOnly());
    UpdateCopyButton();
}

void frmLargeTextbox::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (!isMinimized())
        layoutControls();
}

void frmLargeTextbox::layoutControls()
{
    const int w = qMax(width(), twipsToPixels(MinimumWidth));
    const int h = qMax(height(), twipsToPixels(MinimumHeight));
    const int top = twipsToPixels(120);
    txbText->setGeometry(twipsToPixels(160), top, w - twipsToPixels(320), h - twipsToPixels(1035));
    const int buttonsTop = top + txbText->height() + twipsToPixels(100);
    const int buttonHeight = cmdClose->sizeHint().height();
    cmdCopyToClipboard->setGeometry(twipsToPixels(300), buttonsTop, cmdCopyToClipboard->width(),
                                    buttonHeight);
    const int closeWidth = qMax(cmdClose->sizeHint().width(), twipsToPixels(1500));
    cmdClose->setGeometry(w - closeWidth - twipsToPixels(400), buttonsTop, closeWidth,
                          buttonHeight);
}
