// Every caption on every window fits its control in English and in German, in every state
// the window can be in: a caption cut off (by its own edge or by the control next to it)
// is a text the user cannot read.
#include "ShellTestSupport.h"

#include "ui/KeyEntryBox.h"
#include "ui/KeyWindows.h"
#include "ui/frmHelp.h"
#include "ui/frmKeyFrom.h"
#include "ui/frmKeyboardWithDisplay.h"
#include "ui/frmLargeTextbox.h"
#include "ui/frmTest.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using CaptionFit = ShellTest;

namespace {

// The part of control its caption takes, in its parent's coordinates.
QRect captionArea(QWidget* control)
{
    const auto* label = qobject_cast<QLabel*>(control);
    if (label && label->wordWrap())
        return {control->pos(), QSize(control->width(), label->heightForWidth(control->width()))};
    const QSize hint = control->sizeHint();
    return {control->pos(),
            QSize(qMin(hint.width(), control->width()), qMin(hint.height(), control->height()))};
}

// The captions of window (labels, buttons, options, check boxes) shown and cut off, or
// running under another control, one line each.
std::string cutCaptions(QWidget& window)
{
    QStringList cut;
    auto check = [&](QWidget* control, const QString& caption) {
        if (caption.isEmpty() || !control->isVisibleTo(&window))
            return;
        const auto* label = qobject_cast<QLabel*>(control);
        const bool wraps = label && label->wordWrap();
        const QSize hint = control->sizeHint();
        const bool fits = wraps ? label->heightForWidth(control->width()) <= control->height()
                                : hint.width() <= control->width()
                                      && hint.height() <= control->height() + 2;
        if (!fits)
            cut << QStringLiteral("%1 \"%2\": needs %3x%4, has %5x%6")
                       .arg(control->objectName(), caption)
                       .arg(wraps ? control->width() : hint.width())
                       .arg(wraps ? label->heightForWidth(control->width()) : hint.height())
                       .arg(control->width())
                       .arg(control->height());
        const QRect area = captionArea(control);
        for (QWidget* other :
             control->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other != control && other->isVisibleTo(&window) && !other->isWindow()
                && area.intersects(other->geometry()))
                cut << QStringLiteral("%1 \"%2\" runs under %3")
                           .arg(control->objectName(), caption, other->objectName());
        }
    };
    for (QLabel* label : window.findChildren<QLabel*>())
        check(label, label->text());
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
        check(button, button->text());
    return cut.join(u'\n').toStdString();
}

// A key long enough for every mode, so that the checksum and the Yes and No buttons show.
constexpr char AdmissibleKey[] = "abcd efgh ijkl mnop qrst";

} // namespace

TEST_F(CaptionFit, EveryCaptionOfEveryWindowFitsInEveryStateAndBothLanguages)
{
    ASSERT_TRUE(startUp());
    for (int language : {LanguageEnglish, LanguageGerman}) {
        SCOPED_TRACE(language == LanguageEnglish ? "EN" : "DE");
        window->cboLanguage->setCurrentIndex(language);
        ASSERT_EQ(LanguageIndex, language);

        // A window shown after its state is set; "main" stays shown.
        auto expectFits = [&](const char* name, QWidget* w, const std::function<void()>& state) {
            w->show();
            state();
            QApplication::processEvents();
            EXPECT_EQ(cutCaptions(*w), "") << name;
            if (w != window.get())
                w->hide();
        };
        frmLargeTextbox* large = window->largeTextboxWindow();
        window->txbText->setPlainText("some text to enlarge");
        expectFits("main, encrypt mode", window.get(), [] {});
        expectFits("main, decrypt mode", window.get(),
                   [&] { window->optDecrypt->setChecked(true); });
        expectFits("main, keys hidden", window.get(), [&] {
            window->optEncrypt->setChecked(true);
            window->cmdKeylistHideShow_Click();
        });
        window->cmdKeylistHideShow_Click(); // shown again
        expectFits("help", window->helpWindow(), [] {});
        expectFits("large text box", large, [] {});
        expectFits("large text box, selection", large, [&] { large->txbText->selectAll(); });
        expectFits("self-test", window->testWindow(), [] {});
        expectFits("key details", &keyDetailsWindow(), [] {});
        expectFits("keyfile path, no keyfile", &keyfilePathWindow(), [] {});
        ASSERT_TRUE(writeAll(window->strStoredKeysFile, "keyfile"));
        expectFits("keyfile path, keyfile there", &keyfilePathWindow(), [] {});
        QFile::remove(window->strStoredKeysFile);

        // The key entry dialog in each of its modes, empty and with a key typed.
        frmKeyboardWithDisplay& keys = keyFrom().keyboard();
        const struct {
            const char* mode;
            bool store, fetch, repeat;
        } modes[] = {{"add", false, false, false},
                     {"store", true, false, false},
                     {"store, second time", true, false, true},
                     {"fetch", false, true, false}};
        for (const auto& m : modes) {
            for (bool typed : {false, true}) {
                keys.blnEncryptingKeyList = m.store;
                keys.blnDecryptingKeyList = m.fetch;
                keys.blnRepeatingMasterKey = m.repeat;
                desk.modalActions.push_back([&](QDialog& d) -> int {
                    if (typed)
                        QTest::keyClicks(keys.txbKey, AdmissibleKey);
                    EXPECT_EQ(keys.cmdYes->isVisibleTo(&d), typed);
                    QApplication::processEvents();
                    EXPECT_EQ(cutCaptions(d), "")
                        << "key entry, " << m.mode << (typed ? ", key typed" : ", empty");
                    keys.txbKey->clear();
                    return 0;
                });
                keyFrom().KeyboardWithDisplay();
            }
        }
        keys.blnEncryptingKeyList = keys.blnDecryptingKeyList = keys.blnRepeatingMasterKey = false;
    }
}
