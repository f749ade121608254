// The program's windows and Qt's own dialogs as a user of either language meets them:
// Qt's buttons in the chosen language, the first start in the desktop's language, titles
// without Alt markers, Enter on a button, where the focus starts, where dialogs open, and a
// main window that fits a screen at 200 %.
#include "ShellTestSupport.h"

#include "platform/QtDesktop.h"
#include "platform/Twips.h"
#include "shell/LastFolder.h"
#include "support/StrProc.h"
#include "ui/ClickLabel.h"
#include "ui/KeyEntryBox.h"
#include "ui/KeyWindows.h"
#include "ui/frmKeyFrom.h"
#include "ui/frmKeyboardWithDisplay.h"

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include <map>
#include <set>

using Dialogs = ShellTest;

namespace {

// The locale variables of the process, set for one test and restored afterwards.
class LocaleEnvironment {
public:
    // For each variable the old value is saved first; a null argument unsets the variable, and any
    // other argument sets it, an empty string included.
    LocaleEnvironment(const char* all, const char* messages, const char* lang)
    {
        const std::array<const char*, 3> values{all, messages, lang};
        for (size_t i = 0; i < names_.size(); ++i) {
            saved_[i] = qgetenv(names_[i]);
            if (values[i])
                qputenv(names_[i], values[i]);
            else
                qunsetenv(names_[i]);
        }
    }
    // qgetenv gives a null array for a variable that was not set, so such a variable is unset
    // again rather than left empty for later tests.
    ~LocaleEnvironment()
    {
        for (size_t i = 0; i < names_.size(); ++i)
            saved_[i].isNull() ? qunsetenv(names_[i]) : qputenv(names_[i], saved_[i]);
    }

private:
    // In the order of the constructor's arguments: all, messages, lang.
    const std::array<const char*, 3> names_{"LC_ALL", "LC_MESSAGES", "LANG"};
    std::array<QByteArray, 3> saved_;
};

} // namespace

// The expected texts are Qt's own, not the program's catalogue; each box is built after the
// switch, so its buttons show the language then in effect.
TEST_F(Dialogs, QtsOwnButtonsAndFileDialogsFollowTheLanguage)
{
    ASSERT_TRUE(startUp());
    const struct {
        int language;
        const char *yes, *no, *cancel, *lookIn;
    } cases[] = {{LanguageGerman, "&Ja", "&Nein", "Abbrechen", "Suchen in:"},
                 {LanguageEnglish, "&Yes", "&No", "Cancel", "Look in:"}};
    for (const auto& c : cases) {
        window->cboLanguage->setCurrentIndex(c.language);
        QMessageBox box(QMessageBox::Question, "t", "x",
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        EXPECT_EQ(box.button(QMessageBox::Yes)->text(), c.yes);
        EXPECT_EQ(box.button(QMessageBox::No)->text(), c.no);
        EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), c.cancel);
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), c.lookIn);
    }
}

// LC_ALL comes before LC_MESSAGES, which comes before LANG, and an empty variable is passed over.
// Only a language part "de" counts as German, so "dsb_DE" stays English. Example: LC_MESSAGES
// "de_CH.UTF-8" with LANG "en_US.UTF-8" gives German, while LC_ALL "en_US.UTF-8" wins over German
// values in both others.
TEST(FirstStartLanguage, IsGermanExactlyWhenTheMessageLocaleIsGerman)
{
    const struct {
        const char *all, *messages, *lang;
        int16_t language;
    } cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", LanguageGerman},
        {nullptr, nullptr, "de_AT@euro", LanguageGerman},
        {nullptr, nullptr, "de", LanguageGerman},
        {nullptr, nullptr, "en_GB.UTF-8", LanguageEnglish},
        {nullptr, nullptr, "C.UTF-8", LanguageEnglish},
        {nullptr, nullptr, "dsb_DE", LanguageEnglish}, // Lower Sorbian in Germany
        {nullptr, nullptr, nullptr, LanguageEnglish},
        {nullptr, "de_CH.UTF-8", "en_US.UTF-8", LanguageGerman},
        {"en_US.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8", LanguageEnglish},
        {"", "", "de_DE.UTF-8", LanguageGerman}, // empty counts as not set
    };
    for (const auto& c : cases) {
        // env restores the variables at the end of each pass, before the next case sets its own.
        LocaleEnvironment env(c.all, c.messages, c.lang);
        EXPECT_EQ(LanguageOfLocaleEnvironment(), c.language)
            << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

TEST_F(Dialogs, AFirstStartInAGermanDesktopIsGermanAndAChosenLanguageStays)
{
    {
        LocaleEnvironment german(nullptr, nullptr, "de_DE.UTF-8");
        ASSERT_TRUE(startUp());
        EXPECT_EQ(LanguageIndex, LanguageGerman);
        EXPECT_EQ(window->optEncrypt->text(), textIn(1, 1));
        window->cboLanguage->setCurrentIndex(LanguageEnglish); // the user's choice
        // English is chosen before quitting, so the second start below can find it only if the
        // choice was kept past the quit.
        window->cmdQuit_Click();
    }
    // The next start keeps the choice, whatever the desktop's language.
    LocaleEnvironment german(nullptr, nullptr, "de_DE.UTF-8");
    // A new main window for the second start, with both cipher library hooks replaced by functions
    // that return 1.
    window = std::make_unique<frmMain>();
    window->InitCipherLibrary = [] { return 1; };
    window->ReleaseCipherLibrary = [] { return 1; };
    ASSERT_TRUE(startUp());
    EXPECT_EQ(LanguageIndex, LanguageEnglish);
}

// Without a keyfile the focus starts on cmdAddKey. The key dialog's title is catalogue text 20
// when adding, 17 when storing the key list and 16 when fetching it. Focus starts in txbTarget
// when adding and in txbKey otherwise.
TEST_F(Dialogs, KeyDialogTitlesShowNoAltMarkerAndFocusStartsWhereTheUserTypes)
{
    ASSERT_TRUE(startUp());
    // A first start without a keyfile: the first thing to do is adding a key.
    EXPECT_EQ(window->focusWidget(), window->cmdAddKey);

    frmKeyboardWithDisplay& keys = keyFrom().keyboard();
    for (int language : {LanguageEnglish, LanguageGerman}) {
        window->cboLanguage->setCurrentIndex(language);
        const struct {
            bool store, fetch;
            int caption;
            QWidget* focus;
        } modes[] = {{false, false, 20, keys.txbTarget},
                     {true, false, 17, keys.txbKey},
                     {false, true, 16, keys.txbKey}};
        for (const auto& m : modes) {
            keys.blnEncryptingKeyList = m.store;
            keys.blnDecryptingKeyList = m.fetch;
            // The action captures m and language by reference; it runs inside the
            // KeyboardWithDisplay call below, before the loop moves on.
            desk.modalActions.push_back([&](QDialog& d) {
                // The title is the catalogue caption with its Alt marker taken out.
                EXPECT_EQ(d.windowTitle(), WithoutMnemonic(textIn(language, m.caption)));
                EXPECT_FALSE(d.windowTitle().contains('&')) << d.windowTitle().toStdString();
                EXPECT_EQ(d.focusWidget(), m.focus) << language << " " << m.caption;
                return 0;
            });
            keyFrom().KeyboardWithDisplay();
        }
    }
    // The flags are reset so the shared keyboard window is back in add mode for later use.
    keys.blnEncryptingKeyList = keys.blnDecryptingKeyList = false;
}

TEST_F(Dialogs, EnterOnAFocusedButtonPressesIt)
{
    ASSERT_TRUE(startUp());
    // The window is made active and waited for, so the focus set below is in effect when the keys
    // arrive.
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->txbText->setPlainText("draft");
    window->cmdClearTextbox->setFocus();
    QTest::keyClick(window->cmdClearTextbox, Qt::Key_Return);
    EXPECT_TRUE(window->txbText->toPlainText().isEmpty());
    window->txbText->setPlainText("draft");
    // Enter on the keypad arrives as Key_Enter with KeypadModifier and must clear the box just as
    // Return does.
    QTest::keyClick(window->cmdClearTextbox, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(window->txbText->toPlainText().isEmpty());

    // In a dialog Enter presses the focused button, not the dialog's default one.
    desk.modalActions.push_back([&](QDialog& d) {
        auto& path = static_cast<frmSpecifyKeyfilePath&>(d);
        QApplication::setActiveWindow(&d);
        path.cmdChangeKFP->setFocus();
        QTest::keyClick(path.cmdChangeKFP, Qt::Key_Return);
        // One file dialog recorded, and the keyfile dialog still shown, mean Return went to
        // cmdChangeKFP.
        EXPECT_EQ(desk.fileDialogs.size(), 1u);
        EXPECT_TRUE(d.isVisible());
        return 0;
    });
    window->cmdSpecifyKeyfilePath_Click();
    // The keyfile path window was shown once, as a modal dialog.
    EXPECT_EQ(desk.modalShown.size(), 1u);
}

TEST_F(Dialogs, TheKeyfileChooserOpensInTheKeyfilesFolder)
{
    ASSERT_TRUE(startUp());
    ASSERT_TRUE(QDir().mkpath(user.path("vault")));
    ASSERT_TRUE(QDir().mkpath(user.path("elsewhere")));
    // The keyfile lies in "vault", while the folder remembered for keyfiles is "elsewhere"; the
    // chooser must open in "vault", the keyfile's own folder.
    window->strStoredKeysFile = user.path("vault/vmr.dat");
    RememberFolder(FolderKind::Keyfile, user.path("elsewhere/other.dat"));
    desk.modalActions.push_back([](QDialog& d) {
        // No file name is queued, so the scripted file dialog answers as cancelled.
        static_cast<frmSpecifyKeyfilePath&>(d).cmdChangeKFP->click(); // cancelled
        return 0;
    });
    window->cmdSpecifyKeyfilePath_Click();
    ASSERT_EQ(desk.fileDialogs.size(), 1u);
    EXPECT_EQ(desk.fileDialogs[0].dir, user.path("vault"));
    // The filter is catalogue text 48 followed by " (*)".
    EXPECT_EQ(desk.fileDialogs[0].filter, textIn(0, 48) + " (*)");
}

TEST(DialogPlace, ADialogOpensCentredOnItsWindowAndOnTheScreen)
{
    QWidget owner;
    QDialog dialog(&owner);
    dialog.resize(200, 100);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The owner lies well inside the available area, so a dialog centred on it fits the screen
    // unmoved.
    owner.setGeometry(available.left() + 100, available.top() + 120, 400, 300);
    owner.show();
    QtDesktop::centreOn(dialog, &owner);
    EXPECT_EQ(dialog.geometry().center(), owner.geometry().center());

    // An owner partly off the screen: the dialog stays whole on it.
    owner.move(available.right() - 100, available.bottom() - 50);
    QtDesktop::centreOn(dialog, &owner);
    // frameGeometry includes the window frame, so the frame must fit on the screen too.
    EXPECT_TRUE(available.contains(dialog.frameGeometry())) << dialog.x() << "," << dialog.y();
}

TEST_F(Dialogs, TheMainWindowFitsAScreenAt200PercentInBothLanguagesAndShrinksBack)
{
    ASSERT_TRUE(startUp());
    QApplication::processEvents();
    std::map<int, int> widths;
    std::set<int> buttonHeights;
    // German first, then English, so the widths show whether the window shrinks back.
    for (int language : {LanguageGerman, LanguageEnglish}) {
        SCOPED_TRACE(language);
        window->cboLanguage->setCurrentIndex(language);
        QApplication::processEvents();
        // 1600 x 1200 pixels at 200 % are 800 x 600; the window manager's frame and a panel
        // take some of the height.
        const QSize minimum = window->layout()->totalMinimumSize();
        EXPECT_LE(minimum.width(), 800);
        // Of the 600 pixels of height, 540 are left once the frame and a panel take 60.
        EXPECT_LE(minimum.height(), 540);
        widths[language] = window->width();
        // Only push buttons shown in the main window itself count; b->window() leaves out those in
        // other top-level windows.
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->isVisibleTo(window.get()) && b->window() == window.get())
                buttonHeights.insert(b->height());

        // The status labels keep a clear gap, even with long counts.
        desk.setClipboard(QString(36848, u'x'));
        window->txbText->setPlainText(QString(20000, u'y'));
        window->UpdateTextboxLabel();
        QApplication::processEvents();
        const std::array<QLabel*, 3> labels{window->lblTextbox, window->lblClipboard,
                                            window->lblNumKeysSpecified};
        for (size_t i = 0; i + 1 < labels.size(); ++i) {
            // A label's text ends at its x plus its size hint's width, which may be less than its
            // geometry's width; the next label must start at least 12 pixels after that.
            const int textEnd = labels[i]->x() + labels[i]->sizeHint().width();
            EXPECT_GE(labels[i + 1]->x() - textEnd, 12)
                << labels[i]->text().toStdString() << " | " << labels[i + 1]->text().toStdString();
        }
    }
    // The German captions are longer; back in English the window gives the width back.
    EXPECT_LT(widths[LanguageEnglish], widths[LanguageGerman]);
    // Across both languages, every visible button of the main window has the same height.
    EXPECT_EQ(buttonHeights.size(), 1u) << "buttons of different heights";
}
