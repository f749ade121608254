#include "ui/frmKeyboardWithDisplay.h"

#include "keys/KeyListEntry.h"
#include "keys/KeyRules.h"
#include "platform/Desktop.h"
#include "platform/Twips.h"
#include "support/DatePr2.h"
#include "support/StrProc.h"
#include "support/Wipe.h"
#include "text/ProgramText.h"
#include "ui/ComboDropDown.h"
#include "ui/KeyEntryBox.h"
#include "ui/frmKeyFrom.h"
#include "ui/frmMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int Margin = 120;
constexpr int KeyBoxRightMargin = 250;
constexpr int FrameTopAddMode = 1470;
constexpr int FrameTopMasterKeyMode = 900;
constexpr int FrameHeight = 1900;

// "&", « and » would break the entry text apart; they are never accepted as typed.
bool isRefusedCharacter(QChar c) { return c == u'&' || c == OpenDateMark || c == CloseDateMark; }

template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QRect twipRect(int left, int top, int width, int height)
{
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

// The key trimmed, with every run of blanks inside it folded to one blank.
SecretText foldedBlanks(QStringView key)
{
    SecretText folded;
    folded.reserve(key.size());
    for (QChar c : key)
        if (c != u' ' || (!folded.isEmpty() && folded.at(folded.size() - 1) != u' '))
            folded.append(c);
    if (!folded.isEmpty() && folded.at(folded.size() - 1) == u' ')
        folded.truncate(folded.size() - 1);
    return folded;
}

} // namespace

frmKeyboardWithDisplay::frmKeyboardWithDisplay(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmKeyboardWithDisplay");
    setWindowTitle("Add encryption key");
    lblTarget = named(new QLabel("Email address or name that this key is to be used with:", this),
                      "lblTarget");
    txbTarget = named(new QLineEdit(this), "txbTarget");
    lblDate = named(new QLabel("Date of first use of this key:", this), "lblDate");
    txbDate = named(new QLineEdit(this), "txbDate");
    fraAddThisKey = named(new QFrame(this), "fraAddThisKey");
    lblEntertheKey = named(
        new QLabel(
            "Enter the encryption key (16-64 characters, spaces ignored, case not significant):",
            fraAddThisKey),
        "lblEntertheKey");
    txbKey = named(new KeyEntryBox(fraAddThisKey), "txbKey");
    chkConcealChars = named(new QCheckBox("Conceal characters typed", fraAddThisKey),
                            "chkConcealChars");
    chkEraseKey = named(
        new QCheckBox("Erase master key from memory when this window is closed.", fraAddThisKey),
        "chkEraseKey");
    lblKeyLength = named(new QLabel(fraAddThisKey), "lblKeyLength");
    lblKeyLength->setWordWrap(true);
    lblKeyLength->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lblChecksumIs = named(new QLabel("Checksum: 2222.", fraAddThisKey), "lblChecksumIs");
    lblUseThisKey = named(new QLabel("Add this key?", fraAddThisKey), "lblUseThisKey");
    cmdYes = named(new QPushButton("Yes", fraAddThisKey), "cmdYes");
    cmdNo = named(new QPushButton("No", fraAddThisKey), "cmdNo");
    cmdCancel = named(new QPushButton("Cancel", fraAddThisKey), "cmdCancel");

    // Each field is named by the label above it, whatever that label says at the time.
    lblTarget->setBuddy(txbTarget);
    lblDate->setBuddy(txbDate);
    lblEntertheKey->setBuddy(txbKey);

    QFont fixed("Courier New");
    fixed.setStyleHint(QFont::Monospace);
    txbKey->setFont(fixed);
    txbKey->setConcealCharacter(ConcealCharacter);
    lblTarget->setWordWrap(true);
    lblEntertheKey->setWordWrap(true);
    for (QPushButton* b : {cmdYes, cmdNo, cmdCancel})
        b->setAutoDefault(false);
    cmdYes->setDefault(
        true); // Enter confirms an admissible key; while Yes is hidden it does nothing

    // The key box asks before anything typed, pasted or composed goes in; the other two
    // boxes are watched as keys are pressed, and checked again at Yes for pasted text.
    txbKey->setInsertCheck([this](QStringView typed) { return typedTextUsable(typed); });
    for (QWidget* box : {static_cast<QWidget*>(txbTarget), static_cast<QWidget*>(txbDate)})
        box->installEventFilter(this);

    connect(txbKey, &KeyEntryBox::textChanged, this, [this] { txbKey_Change(); });
    connect(chkConcealChars, &QCheckBox::clicked, this, [this] { chkConcealChars_Click(); });
    connect(chkEraseKey, &QCheckBox::clicked, this, [this] { txbKey->setFocus(); });
    connect(cmdYes, &QPushButton::clicked, this, [this] { cmdYes_Click(); });
    connect(cmdNo, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });

    resize(twipsToPixels(9000), twipsToPixels(FrameTopAddMode + FrameHeight + Margin));
}

void frmKeyboardWithDisplay::SetLanguageDependentText()
{
    cmdYes->setText(GetText(97));
    cmdNo->setText(GetText(98));
    cmdCancel->setText(GetText(184));
    lblDate->setText(GetText(132));
    chkConcealChars->setText(GetText(37));
    chkEraseKey->setText(GetText(129));
    layOut();
}

void frmKeyboardWithDisplay::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void frmKeyboardWithDisplay::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layOut();
}

void frmKeyboardWithDisplay::Form_Activate()
{
    // The master key is never shown in clear unless the user asks for it here and now.
    chkConcealChars->setChecked(masterKeyMode() || ConcealAddModeKey);
    chkConcealChars_Click();
    auto withAnd = [](QString caption) {
        // A title shows no Alt letter marker.
        return WithoutMnemonic(caption.replace(QStringLiteral("&&"), GetText(99)));
    };

    const bool master = masterKeyMode();
    if (!master) {
        setWindowTitle(withAnd(AddKeyCaption));
        lblTarget->setText(GetText(131));
        txbTarget->clear();
        lblUseThisKey->setText(GetText(128));
        txbDate->setText(DateStringFromToday(0, FormatYMD, QStringLiteral("-"), CalendarGregorian));
    } else {
        setWindowTitle(withAnd(blnEncryptingKeyList ? StoreKeysCaption : FetchKeysCaption));
        lblTarget->setText(GetText(blnRepeatingMasterKey ? 430 : blnEncryptingKeyList ? 125 : 126));
        lblUseThisKey->setText(GetText(127));
    }
    txbTarget->setVisible(!master);
    lblDate->setVisible(!master);
    txbDate->setVisible(!master);
    chkEraseKey->setVisible(master);
    const int frameTop = master ? FrameTopMasterKeyMode : FrameTopAddMode;
    setFixedHeight(twipsToPixels(frameTop + FrameHeight + Margin));
    // As wide as its captions need, where the main window it takes its width from is narrower.
    const int needed = twipsToPixels(2 * Margin + 3700) + chkEraseKey->sizeHint().width();
    if (master && width() < needed)
        resize(needed, height());
    layOut();

    txbKey->setMaxLength(keyFrom().intMaxKeyLength);
    // A remembered master key is shown selected: typing replaces it rather than adding
    // to characters the user cannot see behind the stars.
    txbKey->selectAll();
    txbKey_Change();
    blnUseThisKey = false;
    // A new key starts with its name; the master key has only the key box.
    (master ? static_cast<QWidget*>(txbKey) : txbTarget)->setFocus();
}

void frmKeyboardWithDisplay::layOut()
{
    const int w = pixelsToTwips(width());
    const int inner = std::max(w - 2 * Margin, 3000);
    const int frameTop = masterKeyMode() ? FrameTopMasterKeyMode : FrameTopAddMode;
    lblTarget->setGeometry(twipRect(Margin, Margin, inner, 500));
    txbTarget->setGeometry(twipRect(Margin, 640, inner - KeyBoxRightMargin, 315));
    // The date box follows its caption, which is longer in some languages.
    const int dateCaptionWidth = std::max(3400, pixelsToTwips(lblDate->sizeHint().width()) + 15);
    lblDate->setGeometry(twipRect(Margin, 1060, dateCaptionWidth, 300));
    txbDate->setGeometry(twipRect(Margin + dateCaptionWidth + 100, 1030, 2000, 315));
    fraAddThisKey->setGeometry(twipRect(Margin, frameTop, inner, FrameHeight));
    lblEntertheKey->setGeometry(twipRect(0, 0, inner, 480));
    txbKey->setGeometry(twipRect(0, 500, inner - KeyBoxRightMargin, 360));
    chkConcealChars->setGeometry(twipRect(0, 940, 3600, 300));
    chkEraseKey->setGeometry(twipRect(3700, 940, std::max(inner - 3700, 1000), 300));
    // The buttons stand right of the longer of the two captions beside them.
    const int captionWidth = pixelsToTwips(
        std::max(lblChecksumIs->sizeHint().width(), lblUseThisKey->sizeHint().width()));
    const int buttonsLeft = std::max(3200, captionWidth + 120);
    // One line each, one under the other: set closer, the two lines' letters touch.
    lblChecksumIs->setGeometry(twipRect(0, 1250, buttonsLeft - 100, 300));
    lblUseThisKey->setGeometry(twipRect(0, 1560, buttonsLeft - 100, 300));
    cmdYes->setGeometry(twipRect(buttonsLeft, 1420, 1300, 400));
    cmdNo->setGeometry(twipRect(buttonsLeft + 1400, 1420, 1300, 400));
    cmdCancel->setGeometry(twipRect(buttonsLeft, 1420, 1300, 400));
    const int lengthLeft = buttonsLeft + 2800;
    lblKeyLength->setGeometry(
        twipRect(lengthLeft, 1320, std::max(inner - KeyBoxRightMargin - lengthLeft, 1500), 500));
}

void frmKeyboardWithDisplay::txbKey_Change()
{
    frmKeyFrom& rules = keyFrom();
    const bool admissible = rules.KeyIsAdmissible(txbKey->secret().view());
    cmdYes->setVisible(admissible);
    cmdNo->setVisible(admissible);
    lblChecksumIs->setVisible(admissible);
    lblUseThisKey->setVisible(admissible);
    cmdCancel->setVisible(!admissible);
    if (admissible) {
        const SecretText reduced = rules.ReducedKey(txbKey->secret().view());
        rules.intKeyChecksum = rules.KeyChecksum(reduced.view());
        lblChecksumIs->setText(GetText(136) + u' ' + QString::number(rules.intKeyChecksum));
    }
    lblEntertheKey->setText(GetText(masterKeyMode() ? 123 : 130) + QStringLiteral(" (")
                            + GetText(admissible ? 162 : 124) + QStringLiteral("):"));
    showKeyLength();
}

void frmKeyboardWithDisplay::showKeyLength()
{
    const qsizetype n = txbKey->secret().size();
    if (n == 0)
        lblKeyLength->clear();
    else if (n >= txbKey->maxLength())
        lblKeyLength->setText(InsertCount(GetText(512), n));
    else
        lblKeyLength->setText(n == 1 ? GetText(510) : InsertCount(GetText(511), n));
}

void frmKeyboardWithDisplay::chkConcealChars_Click()
{
    txbKey->setConcealCharacter(ConcealCharacter);
    if (!masterKeyMode())
        ConcealAddModeKey = chkConcealChars->isChecked();
    txbKey->setEchoMode(chkConcealChars->isChecked() ? QLineEdit::Password : QLineEdit::Normal);
    txbKey->update();
    if (isVisible())
        txbKey->setFocus();
}

bool frmKeyboardWithDisplay::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == txbTarget || watched == txbDate)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Shortcuts such as Ctrl+V carry a control character, not text.
        if (!(key->modifiers() & Qt::ControlModifier) && !key->text().isEmpty()
            && key->text().at(0).unicode() >= 32 && !typedTextUsable(key->text()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool frmKeyboardWithDisplay::typedTextUsable(QStringView text)
{
    if (std::any_of(text.begin(), text.end(), isRefusedCharacter)) {
        desktop().messageBox(GetText(161), MsgIcon::Information, MsgButtons::Ok, GetText(51));
        return false;
    }
    // Refused as it is typed: a Cyrillic "К" looks like a Latin "K" but would be stored,
    // and summed, as "?".
    if (const qsizetype bad = FirstUnusableKeyCharacter(text); bad >= 0) {
        desktop().messageBox(GetText(432).arg(CharacterWithCodePoint(text, bad)),
                             MsgIcon::Exclamation, MsgButtons::Ok, GetText(51));
        return false;
    }
    return true;
}

bool frmKeyboardWithDisplay::boxesHoldUsableCharacters()
{
    // Pasted text passes no key filter: look at what the boxes finally hold.
    if (!boxHoldsUsableCharacters(txbKey, txbKey->secret().view()))
        return false;
    if (masterKeyMode())
        return true;
    return boxHoldsUsableCharacters(txbTarget, txbTarget->text())
           && boxHoldsUsableCharacters(txbDate, txbDate->text());
}

bool frmKeyboardWithDisplay::boxHoldsUsableCharacters(QWidget* box, QStringView text)
{
    if (typedTextUsable(text))
        return true;
    box->setFocus();
    return false;
}

bool frmKeyboardWithDisplay::entryNameUsable()
{
    const QString target = TrimBlanks(txbTarget->text());
    if (target.isEmpty()) {
        // A nameless entry cannot be told from the others when choosing a key.
        desktop().messageBox(GetText(435), MsgIcon::Exclamation, MsgButtons::Ok, GetText(51));
        txbTarget->setFocus();
        return false;
    }
    frmMain* main = mainWindow();
    if (!main)
        return true;
    const QString date = TrimBlanks(txbDate->text());
    for (const ListEntry& e : ComboDropDown(*main->cboKeys).entries()) {
        const EntryParts parts = SplitEntryText(e.text);
        if (parts.target.compare(target, Qt::CaseInsensitive) == 0 && parts.date == date) {
            const QString question = GetText(436).arg(target, date);
            if (desktop().messageBox(question, MsgIcon::None, MsgButtons::YesNo, GetText(51))
                == MsgAnswer::Yes)
                return true;
            txbDate->setFocus();
            return false;
        }
    }
    return true;
}

void frmKeyboardWithDisplay::cmdYes_Click()
{
    if (!boxesHoldUsableCharacters())
        return;
    if (!masterKeyMode() && !entryNameUsable())
        return;
    txbKey->setText(foldedBlanks(txbKey->secret().view()).view());
    txbDate->setText(TrimBlanks(txbDate->text()));
    txbTarget->setText(TrimBlanks(txbTarget->text()));
    blnUseThisKey = true;
    accept();
}
