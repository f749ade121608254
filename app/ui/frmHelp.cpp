#include "ui/frmHelp.h"

#include "platform/Twips.h"
#include "shell/HelpText.h"
#include "support/StrProc.h"
#include "text/ProgramText.h"
#include "ui/TextboxText.h"
#include "ui/frmMain.h"

#include <QPlainTextEdit>
#include <QPushButton>

frmHelp::frmHelp(frmMain* main)
    : QDialog(main), MinimumWidth(3000), MinimumHeight(3000), main_(main)
{
    setObjectName(QStringLiteral("frmHelp"));
    // A window of its own: modeless, resizable and minimisable.
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint
                   | Qt::WindowTitleHint);
    setModal(false);
    helpText_ = {HelpGuide(LanguageEnglish), HelpGuide(LanguageGerman)};

    txbHelpScreen = new QPlainTextEdit(this);
    txbHelpScreen->setObjectName(QStringLiteral("txbHelpScreen"));
    txbHelpScreen->setReadOnly(true);
    cmdClose = new QPushButton(this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    setMinimumSize(twipsToPixels(MinimumWidth), twipsToPixels(MinimumHeight));
}

void frmHelp::SetHelpScreen()
{
    txbHelpScreen->setPlainText(WithoutCr(helpText_[LanguageIndex == LanguageGerman ? 1 : 0]));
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
    if (placed)
        return;
    // The first time, just inside the main window.
    const QRect m = main_->geometry();
    setGeometry(m.x() + twipsToPixels(200), m.y() + twipsToPixels(480),
                m.width() - twipsToPixels(400), m.height() - twipsToPixels(680));
    placed = true;
}

void frmHelp::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (!isMinimized())
        layoutControls();
}

void frmHelp::layoutControls()
{
    const int w = qMax(width(), twipsToPixels(MinimumWidth));
    const int h = qMax(height(), twipsToPixels(MinimumHeight));
    txbHelpScreen->setGeometry(twipsToPixels(175), twipsToPixels(120), w - twipsToPixels(350),
                               h - twipsToPixels(1080));
    const int closeWidth = qMax(cmdClose->sizeHint().width(), twipsToPixels(1500));
    cmdClose->setGeometry((w - closeWidth) / 2, h - twipsToPixels(800), closeWidth,
                          cmdClose->sizeHint().height());
}
