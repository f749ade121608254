/*
 * Builds the modeless help dialog: a read-only text box holding the guide in the current language,
 * and a Close button, both placed in twips converted to pixels. SetHelpScreen fills the box, finds
 * each place the README path appears and formats it as a link. The event filter uses those spans
 * to change the mouse pointer and to open the README on a click or on Enter. The first show puts
 * the window just inside the main window; Close only hides it, so later shows keep the place the
 * user left it in.
 */
#include "ui/frmHelp.h"

#include "platform/Desktop.h"
#include "platform/Twips.h"
#include "shell/HelpText.h"
#include "support/StrProc.h"
#include "text/ProgramText.h"
#include "ui/TextboxText.h"
#include "ui/frmMain.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCharFormat>
#include <QTextCursor>

frmHelp::frmHelp(frmMain* main)
    : QDialog(main), MinimumWidth(3000), MinimumHeight(3000), main_(main)
{
    setObjectName(QStringLiteral("frmHelp"));
    // A window of its own: modeless, resizable and minimisable.
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint
                   | Qt::WindowTitleHint);
    setModal(false);
    // Both guides are loaded once. SetHelpScreen shows index 1 for German and index 0 for any
    // other language.
    helpText_ = {HelpGuide(LanguageEnglish), HelpGuide(LanguageGerman)};

    txbHelpScreen = new QPlainTextEdit(this);
    txbHelpScreen->setObjectName(QStringLiteral("txbHelpScreen"));
    txbHelpScreen->setReadOnly(true);
    cmdClose = new QPushButton(this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    // Mouse tracking sends move events even with no button held, so the pointer shape can follow
    // the link.
    txbHelpScreen->viewport()->setMouseTracking(true);
    // Mouse events go to the viewport and key events to the box itself, so both are filtered.
    txbHelpScreen->viewport()->installEventFilter(this);
    txbHelpScreen->installEventFilter(this);
    // The caret shows where Enter opens the README.
    txbHelpScreen->setTextInteractionFlags(Qt::TextSelectableByMouse
                                           | Qt::TextSelectableByKeyboard);
    setMinimumSize(twipsToPixels(MinimumWidth), twipsToPixels(MinimumHeight));
}

void frmHelp::SetHelpScreen()
{
    // Setting the text drops all earlier formatting, so the spans are rebuilt from nothing.
    txbHelpScreen->setPlainText(WithoutCr(helpText_[LanguageIndex == LanguageGerman ? 1 : 0]));
    // The README's path reads as a link, and is one.
    readmeSpans_.clear();
    const QString text = txbHelpScreen->toPlainText();
    const QString path = ReadmePath();
    QTextCharFormat link;
    link.setForeground(txbHelpScreen->palette().brush(QPalette::Link));
    link.setFontUnderline(true);
    // Each search starts after the end of the last match, so matches never overlap. Example: a
    // 20-character path found at 100 gives the span [100,120), and the next search starts at 120.
    for (qsizetype at = text.indexOf(path); at >= 0; at = text.indexOf(path, at + path.size())) {
        // Positions come from the box's own plain text, so they match its cursor positions.
        readmeSpans_.emplace_back(int(at), int(at + path.size()));
        QTextCursor span(txbHelpScreen->document());
        span.setPosition(int(at));
        span.setPosition(int(at + path.size()), QTextCursor::KeepAnchor);
        span.mergeCharFormat(link);
    }
}

bool frmHelp::IsReadmeAt(int position) const
{
    // The end is exclusive: a position equal to end lies just past the path.
    for (const auto& [start, end] : readmeSpans_)
        if (position >= start && position < end)
            return true;
    return false;
}

void frmHelp::OpenReadme() { desktop().openPath(ReadmePath()); }

bool frmHelp::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txbHelpScreen->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const bool onLink = IsReadmeAt(
                txbHelpScreen->cursorForPosition(mouse->pos()).position());
            txbHelpScreen->viewport()->setCursor(onLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // A click, not the end of a selection.
            if (mouse->button() == Qt::LeftButton && !txbHelpScreen->textCursor().hasSelection()
                && IsReadmeAt(txbHelpScreen->cursorForPosition(mouse->pos()).position()))
                OpenReadme();
        }
    } else if (watched == txbHelpScreen && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter opens the README only when the caret is inside the path; any other key press goes
        // on to the box.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && IsReadmeAt(txbHelpScreen->textCursor().position())) {
            OpenReadme();
            return true;
        }
    }
    // Every event not consumed above goes on to the default handling.
    return QDialog::eventFilter(watched, event);
}

void frmHelp::cmdClose_Click()
{
    // Hidden, not closed: size and place stay for the next time.
    hide();
}

void frmHelp::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void frmHelp::Form_Activate()
{
    // placed is set after the first placement, so later shows keep the user's size and place.
    if (placed)
        return;
    // The first time, just inside the main window.
    const QRect m = main_->geometry();
    // The window sits 200 twips in from each side of the main window, 480 twips below its top and
    // 200 twips above its bottom, since 680 minus 480 leaves 200.
    setGeometry(m.x() + twipsToPixels(200), m.y() + twipsToPixels(480),
                m.width() - twipsToPixels(400), m.height() - twipsToPixels(680));
    placed = true;
}

void frmHelp::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Layout is skipped while minimised, when the size is not the window's real size.
    if (!isMinimized())
        layoutControls();
}

void frmHelp::layoutControls()
{
    // Controls are laid out for at least the minimum size, even when the window is smaller.
    const int w = qMax(width(), twipsToPixels(MinimumWidth));
    const int h = qMax(height(), twipsToPixels(MinimumHeight));
    // The box keeps 175 twips on each side and ends 960 twips above the bottom. The Close button,
    // at 800 twips from the bottom, leaves a 160-twip gap below the box.
    txbHelpScreen->setGeometry(twipsToPixels(175), twipsToPixels(120), w - twipsToPixels(350),
                               h - twipsToPixels(1080));
    // The Close button is at least 1500 twips wide and centred.
    const int closeWidth = qMax(cmdClose->sizeHint().width(), twipsToPixels(1500));
    cmdClose->setGeometry((w - closeWidth) / 2, h - twipsToPixels(800), closeWidth,
                          cmdClose->sizeHint().height());
}
