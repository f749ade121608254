/*
 * Runs self-test rounds through the main window's own encrypt and decrypt paths. Start calls
 * RunTest; each round, MakeTestMessage and MakeTestEnvelope generate a key, a text and up to three
 * files into the main window's buffers. The round then encrypts and armours them, wraps the armour
 * in random sentences, decrypts it through the main window and compares strTestText2 and the
 * attached files with what was generated. StopRequested is polled between rounds and in every
 * pause slice. Activation sets the user's message aside; RestoreMainWindow puts it back only once
 * blnTest is false, so a Close during a round defers that to RunTest's end.
 */
#include "ui/frmTest.h"

#include "codec/EncDecMsg.h"
#include "codec/Envelope.h"
#include "codec/SizeText.h"
#include "codec/TestGenerators.h"
#include "crypt/MessageBuffers.h"
#include "keys/KeyRules.h"
#include "platform/Desktop.h"
#include "platform/Twips.h"
#include "support/Cp1252.h"
#include "text/ProgramText.h"
#include "ui/ClickLabel.h"
#include "ui/MainMessageWindow.h"
#include "ui/frmMain.h"

#include <algorithm>

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The largest round the test builds: the text leaves room for files below the limit.
constexpr int TestMaxTextLength = 70000;
// RunTest compares RoundCount with this for equality after each successful round, so even a
// continuous run ends after round 100000.
constexpr int32_t MaxRounds = 100000;
// Leaves the armoured preview in the main window for a moment before decryption replaces it; Stop
// or Close cuts it short.
constexpr int PauseBeforeDecryptMs = 2000;
// Used only in continuous mode, after a successful round.
constexpr int PauseBetweenRoundsMs = 3000;
// Pauses run in slices this long, so Stop and Close take effect well within 0.2 s.
constexpr int WaitSliceMs = 50;
const QString CrLf = QStringLiteral("\r\n");

// Gives a control its object name and, for controls that stand for array elements, their element
// number in the Index property. An index of -1 sets no property. Returning the widget lets
// creation and naming happen in one expression.
template <typename W>
W* named(W* widget, const char* name, int index = -1)
{
    widget->setObjectName(QString::fromLatin1(name));
    if (index >= 0)
        widget->setProperty("Index", index);
    return widget;
}

// Changes only the weight of a copy of the widget's font and sets it back, so family and size stay
// as they were.
void SetBold(QWidget* widget, bool bold)
{
    QFont font = widget->font();
    font.setBold(bold);
    widget->setFont(font);
}

// Exclamation box with an Ok button; titleNumber picks the program text for the title, 13 or 51 in
// this file.
void Warn(const QString& text, int titleNumber)
{
    desktop().messageBox(text, MsgIcon::Exclamation, MsgButtons::Ok, GetText(titleNumber));
}

} // namespace

// The display frame and the round number stay hidden until the first Start.
frmTest::frmTest(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTest"));
    setWindowTitle(programName());
    buildControls();
    connect(cmdStartStop, &QPushButton::clicked, this, [this] { cmdStartStop_Click(); });
    connect(chkRunWithoutPause, &QCheckBox::clicked, this, [this] { chkRunWithoutPause_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    fraDisplay->hide();
    lblRoundNum->hide();
}

void frmTest::buildControls()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 6, 10, 6);
    outer->setSpacing(4);
    // The window's heights are fixed in twips; the layout must not hold it taller.
    outer->setSizeConstraint(QLayout::SetNoConstraint);

    auto* buttons = new QHBoxLayout;
    cmdStartStop = named(new QPushButton(this), "cmdStartStop");
    chkRunWithoutPause = named(new QCheckBox(this), "chkRunWithoutPause");
    lblRoundNum = named(new QLabel(this), "lblRoundNum");
    cmdClose = named(new QPushButton(this), "cmdClose");
    buttons->addWidget(cmdStartStop);
    buttons->addWidget(chkRunWithoutPause);
    buttons->addStretch(1);
    buttons->addWidget(lblRoundNum);
    buttons->addSpacing(12);
    buttons->addWidget(cmdClose);
    outer->addLayout(buttons);

    fraDisplay = named(new QFrame(this), "fraDisplay");
    fraDisplay->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(fraDisplay);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setVerticalSpacing(2);
    // The element numbers passed here end up in each label's Index property.
    lblKey = named(new QLabel(fraDisplay), "lblKey", 0);
    txbTestText = named(new QPlainTextEdit(fraDisplay), "txbTestText");
    txbTestText->setReadOnly(true);
    txbTestText->setMinimumHeight(0);
    lblTextSize = named(new QLabel(fraDisplay), "lblTextSize", 0);
    lblAppendedFiles = named(new QLabel(fraDisplay), "lblAppendedFiles");
    for (int j = 0; j < 3; ++j)
        lblAppendedFile[j] = named(new QLabel(fraDisplay), "lblAppendedFile", j);
    lblTotalMessageSize = named(new QLabel(fraDisplay), "lblTotalMessageSize", 0);
    lblDecryptionResult = named(new QLabel(fraDisplay), "lblDecryptionResult", 1);
    QFont bold = lblDecryptionResult->font();
    bold.setBold(true);
    lblDecryptionResult->setFont(bold);
    lblKey->setTextInteractionFlags(Qt::TextSelectableByMouse);

    grid->addWidget(lblKey, 0, 0, 1, 2);
    grid->addWidget(txbTestText, 1, 0, 1, 2);
    grid->addWidget(lblTextSize, 2, 0);
    grid->addWidget(lblAppendedFiles, 2, 1);
    grid->addWidget(lblTotalMessageSize, 3, 0);
    grid->addWidget(lblAppendedFile[0], 3, 1);
    // The result spans rows 4 and 5 beside the second and third file names, top-aligned, so a long
    // error message has two rows of room.
    grid->addWidget(lblDecryptionResult, 4, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(lblAppendedFile[1], 4, 1);
    grid->addWidget(lblAppendedFile[2], 5, 1);
    // Only the text box row takes extra height when the window grows to show the display.
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    outer->addWidget(fraDisplay, 1);
    // Keeps the buttons at the top while the display is hidden.
    outer->addStretch(0);

    SetLanguageDependentText();
}

void frmTest::SetLanguageDependentText()
{
    setWindowTitle(GetText(437) + QStringLiteral(" – ") + programName());
    // Stop (103) only while a continuous run is going; a single round disables the button, so it
    // shows Start (102) then.
    cmdStartStop->setText(GetText(blnTest && cmdStartStop->isEnabled() ? 103 : 102));
    chkRunWithoutPause->setText(GetText(122));
    cmdClose->setText(GetText(101));
    txbTestText->setAccessibleName(GetText(505));
}

// The parent when it is the main window, otherwise the one mainWindow() returns.
frmMain& frmTest::main() const
{
    if (auto* window = qobject_cast<frmMain*>(parentWidget()))
        return *window;
    return *mainWindow();
}

// A source set through UseUniformSource wins over the window's own timer-seeded one.
UniformSource& frmTest::random() { return random_ ? *random_ : ownRandom_; }

void frmTest::UseUniformSource(UniformSource* source) { random_ = source; }

void frmTest::SetTestFiles(const std::vector<QByteArray>& files)
{
    // At most three files are kept: five files give a count of 3, and slots 3 and beyond hold
    // empty arrays.
    TestFileCount = static_cast<int16_t>(std::min<size_t>(files.size(), 3));
    for (int j = 0; j < 4; ++j)
        TestFileData[j] = j < TestFileCount ? files[j] : QByteArray();
}

void frmTest::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only shows the program asks for reset the window; a spontaneous show, which comes from the
    // window system, keeps the current round count and display.
    if (!event->spontaneous())
        Form_Activate();
}

void frmTest::reject()
{
    // The window's close box and Escape act as the Close button.
    cmdClose_Click();
}

void frmTest::Form_Activate()
{
    const frmMain& m = main();
    // Placed 5400 twips below the main window's top-left corner, as wide as it, and 1500 twips
    // high, which leaves the button row showing.
    move(m.pos() + QPoint(0, twipsToPixels(5400)));
    resize(m.width(), twipsToPixels(1500));

    RoundCount = 0;
    cmdStartStop->setText(GetText(102));
    StopRequested = false;
    // Set aside only when none is held, so a message not yet put back is not replaced by what the
    // main window shows now.
    if (!usersMessage_)
        usersMessage_ = SetAsideMessage(m);
    ClearTestDisplay();

    fraDisplay->hide();
    lblRoundNum->hide();
    chkRunWithoutPause->setChecked(false);

    // Reseeding touches only the window's own source; a source set through UseUniformSource keeps
    // its state.
    ownRandom_.seed(UniformRandom::timerSeed());
}

void frmTest::cmdStartStop_Click()
{
    // blnTest is true only inside RunTest, which runs nested in this handler's earlier call while
    // it processes events.
    if (blnTest) {
        // A continuous run is going on: it ends at the start of its next round, moments
        // from now, and the button says so at once.
        StopRequested = true;
        cmdStartStop->setText(GetText(102));
        return;
    }
    // Continuous mode: the same button becomes Stop and the check box stays usable; unticking it
    // ends the run after the current round.
    if (chkRunWithoutPause->isChecked()) {
        cmdStartStop->setText(GetText(103));
        StopRequested = false;
    } else {
        // One round; the check box cannot turn it into a run that Stop cannot end.
        cmdStartStop->setEnabled(false);
        chkRunWithoutPause->setEnabled(false);
    }
    fraDisplay->show();
    // 3435 twips leaves room for the display frame below the buttons.
    resize(width(), twipsToPixels(3435));
    frmMain& m = main();
    // These labels come back in RestoreMainWindow.
    m.lblTextbox->hide();
    m.lblClipboard->hide();
    m.lblNumKeysSpecified->hide();
    // Returns only when the rounds end, processing events between them so that Stop and Close get
    // through.
    RunTest();
}

// Keeps the focus on Start, so Enter starts a round after the box is ticked.
void frmTest::chkRunWithoutPause_Click() { cmdStartStop->setFocus(); }

void frmTest::cmdClose_Click()
{
    // A running loop sees this in its next pause slice or at the start of its next round.
    StopRequested = true;
    chkRunWithoutPause->setChecked(false);
    RestoreMainWindow();
    // A round still under way would switch the main window again; its end restores it.
    if (blnTest)
        closedDuringRun_ = true;
    hide();
}

void frmTest::RestoreMainWindow()
{
    ClearTestDisplay();
    frmMain& m = main();
    // Leaves the main window in encrypt mode with that option bold, as the test rounds switch it
    // back and forth.
    m.optEncrypt->setChecked(true);
    SetBold(m.optEncrypt, true);
    m.optEncrypt->repaint();
    m.lblClipboard->show();
    m.lblNumKeysSpecified->show();
    m.lblTextbox->show();
    m.txbText->clear();
    // Once no round can switch the main window any more, the user's message returns.
    if (!blnTest && usersMessage_) {
        PutBackMessage(m, *usersMessage_);
        usersMessage_.reset();
    }
}

void frmTest::ClearTestDisplay()
{
    lblDecryptionResult->clear();
    lblKey->clear();
    lblTextSize->clear();
    lblAppendedFiles->clear();
    // Three file labels here and three file slots in the main window, one for each file a round
    // can carry.
    for (QLabel* label : lblAppendedFile)
        label->clear();
    lblTotalMessageSize->clear();
    txbTestText->clear();

    frmMain& m = main();
    m.txbText->clear();
    for (int i = 0; i < 3; ++i) {
        m.txbFile[i]->clear();
        m.lblFilesize[i]->clear();
    }
    // Repainted at once, since rounds run without returning to the event loop.
    m.repaint();
}

void frmTest::PauseUnlessStopped(int ms)
{
    // Slices never exceed what is left: ms = 120 waits 50, 50, then 20 milliseconds; ms = 2000
    // waits 40 slices unless StopRequested turns true in between.
    for (int waited = 0; waited < ms && !StopRequested; waited += WaitSliceMs)
        desktop().waitMs(std::min(WaitSliceMs, ms - waited));
}

void frmTest::RunTest()
{
    blnTest = true;
    frmMain& m = main();
    for (;;) {
        // Stop and Close take effect here, between rounds.
        desktop().processEvents();
        if (StopRequested) {
            cmdStartStop->setText(GetText(102));
            cmdStartStop->setEnabled(true);
            break;
        }
        ClearTestDisplay();
        strTestErrMsg.clear();

        // Both options start each round unbolded.
        SetBold(m.optEncrypt, false);
        SetBold(m.optDecrypt, false);
        // Counted before the round runs, so a failed round still has its number shown.
        ++RoundCount;
        lblRoundNum->setText(GetText(105) + QStringLiteral(" #") + QString::number(RoundCount));
        lblRoundNum->show();
        lblRoundNum->repaint();

        m.optEncrypt->setChecked(true);
        m.optEncrypt->repaint();

        bool ok = false;
        // When ok is false, MakeTestEnvelope has already reported why and stored the text in
        // strTestErrMsg.
        MakeTestMessage(TestMaxTextLength, ok);
        if (!ok)
            break;

        // A failed encryption has been reported and stored; decrypting its leftovers
        // would only hide the cause behind a second message.
        if (!ShowMessageResult(
                EncryptAndArmour(m.buffers, ExtendedReducedKey(strRandomKey).borrowed(), *this)))
            break;
        // The preview below starts after this many bytes, at the armoured block itself rather than
        // at a sentence put before it.
        const qsizetype prefixLen = DecorateArmouredText();

        // At most 500 bytes of armour are shown, behind a bracketed caption.
        m.txbText->setPlainText(QStringLiteral("[") + GetText(106) + QStringLiteral("]") + CrLf
                                + fromCp1252(m.buffers.ArmouredText.mid(prefixLen, 500)));
        m.txbText->repaint();
        SetBold(m.optEncrypt, false);
        m.optEncrypt->repaint();
        PauseUnlessStopped(PauseBeforeDecryptMs);

        m.optDecrypt->setChecked(true);
        MainMessageWindow window(m);
        ok = ShowMessageResult(DecryptArmouredText(window, m.buffers));
        SetBold(m.optDecrypt, false);
        m.optDecrypt->repaint();
        if (!ok)
            break;

        // The decrypted text must equal the generated text exactly.
        if (strTestText2 != strTestText) {
            strTestErrMsg = GetText(107);
            Warn(strTestErrMsg, 13);
            break;
        }
        bool filesMatch = true;
        // Only the slots the round filled are compared; the message gives the zero-based slot
        // number j of the first mismatch.
        for (int j = 0; j < TestFileCount; ++j) {
            if (m.buffers.AttachedFileData[j] != TestFileData[j]) {
                strTestErrMsg = GetText(109) + u' ' + QString::number(j) + GetText(108);
                Warn(strTestErrMsg, 13);
                filesMatch = false;
                break;
            }
        }
        if (!filesMatch)
            break;

        // Text 104 also tells the code after the loop that the last round succeeded.
        lblDecryptionResult->setText(GetText(104));
        lblDecryptionResult->repaint();
        m.repaint();

        if (chkRunWithoutPause->isChecked())
            PauseUnlessStopped(PauseBetweenRoundsMs);
        // A single round always leaves the loop here after its success.
        if (RoundCount == MaxRounds || !chkRunWithoutPause->isChecked())
            break;
    }

    // Any break other than a success leaves some other caption, so the stored error replaces it. A
    // Stop seen at the start of a round comes before that round clears the display, so the
    // previous round's success caption stays.
    if (lblDecryptionResult->text() != GetText(104))
        lblDecryptionResult->setText(strTestErrMsg);
    cmdStartStop->setText(GetText(102));
    cmdStartStop->setEnabled(true);
    chkRunWithoutPause->setChecked(false);
    chkRunWithoutPause->setEnabled(true);
    // Reset so the next Start does not end at once.
    StopRequested = false;
    blnTest = false;
    // The single round disabled the button; the next Enter starts another round.
    if (isVisible())
        cmdStartStop->setFocus();
    // A Close during the round set this flag; restoring now, with blnTest false, also returns the
    // user's message.
    if (closedDuringRun_) {
        closedDuringRun_ = false;
        RestoreMainWindow();
    }
}

qsizetype frmTest::DecorateArmouredText()
{
    QByteArray& ArmouredText = main().buffers.ArmouredText;
    UniformSource& u = random();
    qsizetype prefixLen = 0;
    if (SingleDraw(u) > 0.5f) {
        const QByteArray pre = toCp1252(TestSentence(u));
        const float d = SingleDraw(u);
        if (d > 0.5f) {
            ArmouredText = pre + "\r\n" + ArmouredText;
            prefixLen = pre.size() + 2;
        } else if (d > 0.25f) {
            // The sentence ends with CR LF, so the block still starts on its own line.
            ArmouredText = pre + ArmouredText;
            prefixLen = pre.size();
        } else {
            ArmouredText = pre + "\r\n\r\n" + ArmouredText;
            prefixLen = pre.size() + 4;
        }
    }
    // A trailing sentence always follows one or two CR LFs; its length does not count toward the
    // returned prefix length.
    if (SingleDraw(u) > 0.5f) {
        const QByteArray post = toCp1252(TestSentence(u));
        if (SingleDraw(u) > 0.5f)
            ArmouredText = ArmouredText + "\r\n" + post;
        else
            ArmouredText = ArmouredText + "\r\n\r\n" + post;
    }
    return prefixLen;
}

void frmTest::MakeTestMessage(int maxTextLen, bool& ok)
{
    ok = false;
    ClearTestDisplay();
    UniformSource& u = random();

    // This key is also the one RunTest passes, through ExtendedReducedKey, to EncryptAndArmour.
    strRandomKey = RandomText(16, 64, false, u);
    lblKey->setText(GetText(110) + QStringLiteral(" (") + QString::number(strRandomKey.size())
                    + u' ' + GetText(111) + QStringLiteral("):  ") + strRandomKey);
    lblKey->repaint();

    QString sentence = TestSentence(u);
    // The sentence's CR LFs become spaces, so the text opens on one line before the bracketed
    // caption and the random body.
    sentence.replace(CrLf, QStringLiteral(" "));
    const QString body = RandomText(1, maxTextLen, true, u);
    strTestText = sentence + u'[' + GetText(112) + QStringLiteral("] ") + body;

    // Only the first 400 characters are shown; the size label gives the full length.
    txbTestText->setPlainText(strTestText.left(400) + QStringLiteral(" ..."));
    txbTestText->repaint();
    lblTextSize->setText(GetText(113) + QStringLiteral(": ") + FormatKilobytes(strTestText.size()));
    lblTextSize->repaint();

    qint64 total = strTestText.size();
    // 100 characters below MaxMessageSize are held back, and each file may use only what the text
    // and earlier files leave: a text of 60000 characters leaves MaxMessageSize - 60100 for the
    // first file.
    qint64 room = MaxMessageSize - 100 - total;
    // Scaled draw, truncated: 0.3 gives 1 file, 0.8 gives 3.
    TestFileCount = static_cast<int16_t>(std::floor(4 * SingleDraw(u)));
    for (int j = 0; j < TestFileCount; ++j) {
        // A file's length is rounded, so it can take one byte more than the room left;
        // once no room is left, no further (empty) file is made.
        if (room <= 0) {
            TestFileCount = static_cast<int16_t>(j);
            break;
        }
        TestFileData[j] = RandomBytes(1, static_cast<int>(room), 0, 255, true, u);
        total += TestFileData[j].size();
        room = MaxMessageSize - 100 - total;
    }
    // Slots past the count are emptied, slot 3 included, so no earlier round's data remains.
    for (int j = TestFileCount; j < 4; ++j)
        TestFileData[j].clear();
    SetAppendedFilesLabel();

    MakeTestEnvelope(ok);
}

void frmTest::SetAppendedFilesLabel()
{
    // Three cases: no files, the singular caption for one, or the count followed by the plural
    // caption.
    if (TestFileCount == 0)
        lblAppendedFiles->setText(GetText(114));
    else if (TestFileCount == 1)
        lblAppendedFiles->setText(GetText(115) + u':');
    else
        lblAppendedFiles->setText(QString::number(TestFileCount) + u' ' + GetText(116) + u':');
    lblAppendedFiles->repaint();
}

void frmTest::MakeTestEnvelope(bool& ok)
{
    ok = false;
    // The text alone over the limit is reported and no envelope is built.
    if (strTestText.size() > MaxMessageSize) {
        strTestErrMsg = GetText(117);
        desktop().show(TooLargeMessage(strTestErrMsg));
        return;
    }
    // Laid out exactly as a sent message's envelope.
    MessageBuffers& buffers = main().buffers;
    QByteArray& EnvelopeText = buffers.EnvelopeText;
    // The envelope opens with the text; files are appended after it and EnvelopeFinish closes it.
    EnvelopeText = EnvelopeStart(toCp1252(strTestText));
    qint64 total = strTestText.size();
    bool tooLarge = false;
    QString name;
    for (int j = 0; j < TestFileCount; ++j) {
        const qsizetype size = TestFileData[j].size();
        // An empty file ends the build before EnvelopeFinish, with ok still false.
        if (size == 0) {
            strTestErrMsg = name + u' ' + GetText(118);
            Warn(strTestErrMsg, 51);
            return;
        }
        total += size;
        // Files that would pass the limit are skipped but still summed, so the too-large message
        // reports the full total.
        if (total <= MaxMessageSize) {
            name = RandomFileName(QString::fromLatin1(TestExtensions), random());
            // The file goes into FileReadBuffer and is appended from there under a random name
            // with one of the test extensions.
            buffers.FileReadBuffer = TestFileData[j];
            EnvelopeAppendFile(EnvelopeText, toCp1252(name), buffers.FileReadBuffer);
            lblAppendedFile[j]->setText(name + QStringLiteral(" (") + FormatKilobytes(size) + u')');
            lblAppendedFile[j]->repaint();
        } else {
            tooLarge = true;
        }
    }
    EnvelopeFinish(EnvelopeText);

    lblTotalMessageSize->setText(GetText(119) + QStringLiteral(": ")
                                 + FormatKilobytes(EnvelopeText.size()));
    lblTotalMessageSize->repaint();

    // An envelope under 4 bytes counts as a failed build.
    if (EnvelopeText.size() < 4) {
        strTestErrMsg = GetText(120);
        Warn(strTestErrMsg, 51);
    } else if (tooLarge) {
        strTestErrMsg = GetText(121) + QStringLiteral(": ") + FormatBytes(total, false)
                        + QStringLiteral(" (") + FormatKilobytes(total) + u')';
        desktop().show(TooLargeMessage(strTestErrMsg));
    } else {
        ok = true;
    }
}
