// Every caption on every window fits its control in English and in German at the
// default font: a caption cut off (by its own edge or by the next control) is a text the
// user cannot read.
#include "ShellTestSupport.h"

#include "ui/KeyWindows.h"
#include "ui/frmHelp.h"
#include "ui/frmKeyFrom.h"
#include "ui/frmKeyboardWithDisplay.h"
#include "ui/frmLargeTextbox.h"
#include "ui/frmTest.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>

using CaptionFit = ShellTest;

namespace {

// The captions of window (labels, buttons, options, check boxes) shown and cut off,
// one line each.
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
    };
    for (QLabel* label : window.findChildren<QLabel*>())
        check(label, label->text());
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
        check(button, button->text());
    return cut.join(u'\n').toStdString();
}

} // namespace

TEST_F(CaptionFit, EveryCaptionOfEveryWindowFitsInBothLanguages)
{
    ASSERT_TRUE(startUp());
    for (int language : {LanguageEnglish, LanguageGerman}) {
        SCOPED_TRACE(language == LanguageEnglish ? "EN" : "DE");
        window->cboLanguage->setCurrentIndex(language);
        ASSERT_EQ(LanguageIndex, language);

        std::vector<std::pair<const char*, QWidget*>> windows = {
            {"main", window.get()},
            {"help", window->helpWindow()},
            {"large text box", window->largeTextboxWindow()},
            {"self-test", window->testWindow()},
            {"key details", &keyDetailsWindow()},
            {"keyfile path", &keyfilePathWindow()},
        };
        for (auto& [name, w] : windows) {
            w->show();
            QApplication::processEvents();
            EXPECT_EQ(cutCaptions(*w), "") << name;
            if (w != window.get())
                w->hide();
        }

        // The key entry dialog in each of its modes: add, store, fetch.
        frmKeyboardWithDisplay& keys = keyFrom().keyboard();
        for (int mode = 0; mode < 3; ++mode) {
            keys.blnEncryptingKeyList = mode == 1;
            keys.blnDecryptingKeyList = mode == 2;
            desk.modalActions.push_back([&](QDialog& d) {
                QApplication::processEvents();
                EXPECT_EQ(cutCaptions(d), "") << "key entry, mode " << mode;
                return 0;
            });
            keyFrom().KeyboardWithDisplay();
        }
        keys.blnEncryptingKeyList = keys.blnDecryptingKeyList = false;
    }
}
