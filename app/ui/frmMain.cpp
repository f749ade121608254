#include "ui/frmMain.h"

#include "outside/OutsideLibraries.h"
#include "platform/Desktop.h"
#include "platform/EnterPressesButton.h"
#include "platform/Twips.h"

#include "outside/Vmr.h"
#include "text/ProgramText.h"
#include "ui/ClickLabel.h"
#include "ui/MainWindowInput.h"
#include "ui/MessageTextEdit.h"
#include "ui/frmHelp.h"
#include "ui/frmLargeTextbox.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

frmMain* theMainWindow = nullptr;

template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

template <typename W>
W* element(W* widget, const char* name, int index)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setProperty("Index", index);
    return widget;
}

} // namespace

frmMain* mainWindow() { return theMainWindow; }

frmMain::frmMain(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    theMainWindow = this;
    InitCipherLibrary = [] { return Vmr::alb(); };
    ReleaseCipherLibrary = [] { return Vmr::dalb(); };
    BindOutsideLibraries = [] { ::BindOutsideLibraries(); };
    buildControls();
    connectHandlers();
    InstallEnterPressesButton();
}

frmMain::~frmMain()
{
    delete help_;
    delete largeTextbox_;
    if (theMainWindow == this) {
        theMainWindow = nullptr;
        SetStartupCompletedSource(nullptr);
    }
}

frmHelp* frmMain::helpWindow()
{
    if (!help_)
        help_ = new frmHelp(this);
    return help_;
}

frmLargeTextbox* frmMain::largeTextboxWindow()
{
    if (!largeTextbox_)
        largeTextbox_ = new frmLargeTextbox(this);
    return largeTextbox_;
}

void frmMain::buildControls()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 10, 12, 10);
    outer->setSpacing(6);

    // Mode options, placed by the language switch.
    auto* modeArea = named(new QWidget(this), "fraMode");
    optEncrypt = named(new QRadioButton(modeArea), "optEncrypt");
    optDecrypt = named(new QRadioButton(modeArea), "optDecrypt");
    modeArea->setMinimumHeight(optEncrypt->sizeHint().height() + 4);
    outer->addWidget(modeArea);

    // Text box with its tools at the right.
    auto* textRow = new QHBoxLayout;
    txbText = named(new MessageTextEdit(this), "txbText");
    txbText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Low enough that the window fits a screen of 600 logical pixels (1200 at 200 %).
    txbText->setMinimumHeight(160);
    // Tab moves on to the next control, so the keyboard never gets stuck in the text box.
    txbText->setTabChangesFocus(true);
    textRow->addWidget(txbText, 1);
    auto* tools = new QVBoxLayout;
    cmdClearTextbox = named(new QPushButton(this), "cmdClearTextbox");
    cmdCopyFromClipboard = named(new QPushButton(this), "cmdCopyFromClipboard");
    cmdLoadSaveTextbox[0] = element(new QPushButton(this), "cmdLoadSaveTextbox", 0);
    cmdLoadSaveTextbox[1] = element(new QPushButton(this), "cmdLoadSaveTextbox", 1);
    cmdEnlargeTextbox = named(new QPushButton(this), "cmdEnlargeTextbox");
    for (QPushButton* b : {cmdClearTextbox, cmdCopyFromClipboard, cmdLoadSaveTextbox[0],
                           cmdLoadSaveTextbox[1], cmdEnlargeTextbox})
        tools->addWidget(b);
    tools->addStretch(1);
    textRow->addLayout(tools);
    outer->addLayout(textRow, 1);

    // Status labels under the text box.
    auto* statusRow = new QHBoxLayout;
    // A clear gap, so that a long count never reads as one sentence with the next.
    statusRow->setSpacing(twipsToPixels(360));
    lblTextbox = named(new ClickLabel(this), "lblTextbox");
    lblClipboard = named(new ClickLabel(this), "lblClipboard");
    lblNumKeysSpecified = named(new QLabel(this), "lblNumKeysSpecified");
    // Their clicks are commands, so the keyboard and screen readers reach them too.
    lblTextbox->setPressable({});
    lblClipboard->setPressable({});
    statusRow->addWidget(lblTextbox, 1);
    statusRow->addWidget(lblClipboard, 1);
    statusRow->addWidget(lblNumKeysSpecified, 1);
    outer->addLayout(statusRow);

    // The three file slots; the clear button and the saved marker share one place.
    auto* slotGrid = new QGridLayout;
    slotGrid->setColumnStretch(0, 1);
    for (int i = 0; i < 3; ++i) {
        txbFile[i] = element(new QLineEdit(this), "txbFile", i);
        txbFile[i]->setReadOnly(true);
        cmdAppendSaveFile[i] = element(new QPushButton(this), "cmdAppendSaveFile", i);
        lblFilesize[i] = element(new QLabel(this), "lblFilesize", i);
        lblFilesize[i]->setMinimumWidth(70);
        lblFilesize[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        cmdClearFile[i] = element(new QPushButton(QStringLiteral("X"), this), "cmdClearFile", i);
        cmdClearFile[i]->setFixedWidth(cmdClearFile[i]->sizeHint().height() + 8);
        lblSaved[i] = element(new QLabel(this), "lblSaved", i);
        slotGrid->addWidget(txbFile[i], i, 0);
        slotGrid->addWidget(cmdAppendSaveFile[i], i, 1);
        slotGrid->addWidget(lblFilesize[i], i, 2);
        slotGrid->addWidget(cmdClearFile[i], i, 3, Qt::AlignLeft);
        slotGrid->addWidget(lblSaved[i], i, 3, Qt::AlignLeft);
    }
    slotGrid->setColumnMinimumWidth(3, 50);
    outer->addLayout(slotGrid);

    // The key box and the key commands.
    cboKeys = named(new QComboBox(this), "cboKeys");
    cboKeys->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboKeys->setMinimumContentsLength(30);
    cboKeys->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The key count is what a screen reader says the key box is.
    lblNumKeysSpecified->setBuddy(cboKeys);
    outer->addWidget(cboKeys);
    // Four key commands to a row: five German captions side by side would make the window
    // wider than a screen at 200 %. The list commands first, then hiding and the keyfile.
    auto* keyRow1 = new QHBoxLayout;
    cmdAddKey = named(new QPushButton(this), "cmdAddKey");
    cmdKeyDetails = named(new QPushButton(this), "cmdKeyDetails");
    cmdDeleteKeyShown = named(new QPushButton(this), "cmdDeleteKeyShown");
    cmdUndoLastDeletion = named(new QPushButton(this), "cmdUndoLastDeletion");
    for (QPushButton* b : {cmdAddKey, cmdKeyDetails, cmdDeleteKeyShown, cmdUndoLastDeletion})
        keyRow1->addWidget(b);
    outer->addLayout(keyRow1);
    auto* keyRow2 = new QHBoxLayout;
    cmdKeylistHideShow = named(new QPushButton(this), "cmdKeylistHideShow");
    cmdDecryptStoredKeys = named(new QPushButton(this), "cmdDecryptStoredKeys");
    cmdEncryptStoredKeys = named(new QPushButton(this), "cmdEncryptStoredKeys");
    cmdSpecifyKeyfilePath = named(new QPushButton(this), "cmdSpecifyKeyfilePath");
    for (QPushButton* b :
         {cmdKeylistHideShow, cmdDecryptStoredKeys, cmdEncryptStoredKeys, cmdSpecifyKeyfilePath})
        keyRow2->addWidget(b);
    outer->addLayout(keyRow2);

    // The two message commands, then Help and Quit.
    cmdEncryptMessage = named(new QPushButton(this), "cmdEncryptMessage");
    cmdDecryptMessage = named(new QPushButton(this), "cmdDecryptMessage");
    outer->addWidget(cmdEncryptMessage);
    outer->addWidget(cmdDecryptMessage);
    // The language at the left of the last row: beside the German mode options it would make
    // the window wider than a screen at 200 %.
    auto* lastRow = new QHBoxLayout;
    lblLanguage = named(new ClickLabel(this), "lblLanguage");
    cboLanguage = named(new QComboBox(this), "cboLanguage");
    lblLanguage->setBuddy(cboLanguage); // its Alt letter opens the box
    cboLanguage->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    lastRow->addWidget(lblLanguage);
    lastRow->addWidget(cboLanguage);
    lastRow->addStretch(1);
    cmdHelp = named(new QPushButton(this), "cmdHelp");
    cmdQuit = named(new QPushButton(this), "cmdQuit");
    lastRow->addWidget(cmdHelp);
    lastRow->addWidget(cmdQuit);
    outer->addLayout(lastRow);

    Clock = named(new QTimer(this), "Clock");
    Clock->setInterval(1000);
}

void frmMain::connectHandlers()
{
    // The clipboard label stays true whoever changes the clipboard.
    desktop().watchClipboard(this, [this] { UpdateClipboardLabel(); });
    connect(optEncrypt, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optEncrypt_Click();
    });
    connect(optDecrypt, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optDecrypt_Click();
    });
    connect(cmdEncryptMessage, &QPushButton::clicked, this, [this] { cmdEncryptMessage_Click(); });
    connect(cmdDecryptMessage, &QPushButton::clicked, this, [this] { cmdDecryptMessage_Click(); });
    for (int i = 0; i < 3; ++i) {
        connect(cmdAppendSaveFile[i], &QPushButton::clicked, this,
                [this, i] { cmdAppendSaveFile_Click(i); });
        connect(cmdClearFile[i], &QPushButton::clicked, this, [this, i] { cmdClearFile_Click(i); });
    }
    connect(cmdCopyFromClipboard, &QPushButton::clicked, this,
            [this] { cmdCopyFromClipboard_Click(); });
    connect(lblClipboard, &ClickLabel::clicked, this, [this] { lblClipboard_Click(); });
    connect(lblTextbox, &ClickLabel::clicked, this, [this] { lblTextbox_Click(); });

    connect(cmdEncryptStoredKeys, &QPushButton::clicked, this,
            [this] { cmdEncryptStoredKeys_Click(); });
    connect(cmdDecryptStoredKeys, &QPushButton::clicked, this,
            [this] { cmdDecryptStoredKeys_Click(); });
    connect(cmdAddKey, &QPushButton::clicked, this, [this] { cmdAddKey_Click(); });
    connect(cmdKeyDetails, &QPushButton::clicked, this, [this] { cmdKeyDetails_Click(); });
    connect(cmdDeleteKeyShown, &QPushButton::clicked, this, [this] { cmdDeleteKeyShown_Click(); });
    connect(cmdUndoLastDeletion, &QPushButton::clicked, this,
            [this] { cmdUndoLastDeletion_Click(); });
    connect(cmdKeylistHideShow, &QPushButton::clicked, this,
            [this] { cmdKeylistHideShow_Click(); });
    connect(cmdSpecifyKeyfilePath, &QPushButton::clicked, this,
            [this] { cmdSpecifyKeyfilePath_Click(); });
    connect(cboKeys, &QComboBox::activated, this, [this](int) { cboKeys_Click(); });

    connect(cboLanguage, &QComboBox::currentIndexChanged, this,
            [this](int) { cboLanguage_Click(); });
    connect(lblLanguage, &ClickLabel::doubleClicked, this, [this] { lblLanguage_DblClick(); });
    connect(cmdClearTextbox, &QPushButton::clicked, this, [this] { cmdClearTextbox_Click(); });
    connect(cmdLoadSaveTextbox[0], &QPushButton::clicked, this,
            [this] { cmdLoadSaveTextbox_Click(0); });
    connect(cmdLoadSaveTextbox[1], &QPushButton::clicked, this,
            [this] { cmdLoadSaveTextbox_Click(1); });
    connect(cmdEnlargeTextbox, &QPushButton::clicked, this, [this] { cmdEnlargeTextbox_Click(); });
    connect(cmdHelp, &QPushButton::clicked, this, [this] { cmdHelp_Click(); });
    connect(cmdQuit, &QPushButton::clicked, this, [this] { cmdQuit_Click(); });
    connect(Clock, &QTimer::timeout, this, [this] { Clock_Timer(); });
    cmdHelp->installEventFilter(this);
    // Files dropped on the window, received files dragged out of their slots, Ctrl+Return.
    new MainWindowInput(*this);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    // F1 released on the Help button opens the help as a click would.
    if (watched == cmdHelp && event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F1 && !key->isAutoRepeat()) {
            cmdHelp_Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // Closing the window quits as the Quit button does. When Quit returns (the user chose
    // to store the keys first, or cancelled), the window stays open: the program never
    // runs on without a visible window.
    cmdQuit_Click();
    event->ignore();
}
