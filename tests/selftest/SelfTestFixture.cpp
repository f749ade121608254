/*
 * Sets up the self-test window tests. Once per process it prepares the cipher library's work areas
 * and the text catalogue. For each test it makes a scripted desktop, a shown main window in
 * encrypt mode, and that window's self-test window. OpenAndRun queues the test's action as the
 * scripted answer to the next modal dialog, then clicks the text-box label to open it. TearDown
 * drops the window pointer before destroying the main window, and the desktop last.
 */
#include "SelfTestFixture.h"

#include "outside/Vmr.h"
#include "text/ProgramText.h"
#include "ui/ClickLabel.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

void SelfTestWindowTest::SetUpTestSuite()
{
    // The static flag also covers fixture subclasses, whose own suites call SetUpTestSuite again,
    // so the library is set up only once.
    static bool ready = false;
    if (ready)
        return;
    ASSERT_EQ(Vmr::alb(), 1);
    // An empty string back means the catalogue loaded.
    ASSERT_EQ(LoadProgramTextFrom(QCoreApplication::applicationDirPath()
                                  + QStringLiteral("/vmr_text.dat")),
              QString());
    LanguageIndex = LanguageEnglish;
    ready = true;
}

void SelfTestWindowTest::SetUp()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    scripted = std::make_unique<HookedDesktop>();
    scripted->clipboard = QStringLiteral("what the user copied");
    main = std::make_unique<frmMain>();
    main->move(40, 30);
    main->show();
    main->optEncrypt->setChecked(true);
    main->testWindow()->SetLanguageDependentText();
    test = main->testWindow();
}

void SelfTestWindowTest::TearDown()
{
    // The test never touches the clipboard.
    EXPECT_EQ(scripted->clipboard, QStringLiteral("what the user copied"));
    test = nullptr;
    main.reset();
    scripted.reset();
}

void SelfTestWindowTest::OpenAndRun(const std::function<void(frmTest&)>& action)
{
    // The action runs while the dialog is shown, and returning 0 closes it with that result.
    scripted->modalActions.push_back([&action](QDialog& dialog) {
        action(static_cast<frmTest&>(dialog));
        return 0;
    });
    emit main->lblTextbox->clicked();
    ASSERT_FALSE(scripted->modalShown.empty());
    EXPECT_EQ(scripted->modalShown.back(), QStringLiteral("frmTest"));
    EXPECT_FALSE(test->isVisible());
}

void SelfTestWindowTest::Start(frmTest& window, bool continuous)
{
    // The box is clicked only when its state differs, so it ends in the wanted state by the same
    // path a user takes.
    if (window.chkRunWithoutPause->isChecked() != continuous)
        window.chkRunWithoutPause->click();
    window.cmdStartStop->click();
}

void SelfTestWindowTest::ExpectMainWindowRestored()
{
    EXPECT_FALSE(test->blnTest);
    EXPECT_TRUE(main->blnEncrypt);
    EXPECT_TRUE(main->optEncrypt->isChecked());
    EXPECT_TRUE(main->optEncrypt->font().bold());
    EXPECT_TRUE(main->lblTextbox->isVisible());
    EXPECT_TRUE(main->lblClipboard->isVisible());
    EXPECT_TRUE(main->lblNumKeysSpecified->isVisible());
    EXPECT_TRUE(main->txbText->toPlainText().isEmpty());
    EXPECT_FALSE(test->isVisible());
}
