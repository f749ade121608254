/*
 * Tests the quit command. When the key list holds keys not yet stored, it asks Yes/No/Cancel: No
 * ends, Cancel stays, and Yes runs the store command and stays. An orderly end releases the cipher
 * library once, writes the parameters file with the current keyfile path and language, and wipes
 * the message buffers. ScriptedDesktop records each message and modal dialog, answers from its
 * queues, and records whether and with what code the program ended.
 */
#include "ShellTestSupport.h"
#include "crypt/MessageBuffers.h"

#include "outside/Vmr.h"
#include "shell/ParametersFile.h"
#include "support/StrProc.h"
#include "ui/KeyEntryBox.h"
#include "ui/frmKeyboardWithDisplay.h"

#include <QComboBox>
#include <QLineEdit>

#include <QDir>
#include <QPushButton>
#include <algorithm>

using Quit = ShellTest;

namespace {

// Both the entry and the flag are needed; the next test shows that either one alone asks nothing.
void addUnstoredKey(frmMain& w)
{
    w.cboKeys->addItem(QString::fromUtf8("ann@example.org «2026-01-01» ABCD EFGH IJKL MNOP"),
                       2461042);
    w.blnKeyListNotStored = true;
}

} // namespace

// Each case gets a new desktop and window, since a case that ends the program leaves nothing to
// reuse. The question joins texts 89 and 90 with CR LF and has no icon. Only No ends the program,
// releases the library once and writes the parameters file. Only Yes opens the master-key dialog.
TEST_F(Quit, UnstoredKeysAreOfferedForStoringWithThreeAnswers)
{
    struct Case {
        MsgAnswer answer;
        bool ends;
    };
    const Case cases[] = {
        {MsgAnswer::Yes, false}, {MsgAnswer::Cancel, false}, {MsgAnswer::No, true}};
    for (const Case& c : cases) {
        ScriptedDesktop d;
        window = std::make_unique<frmMain>();
        int released = 0;
        window->InitCipherLibrary = [] { return 1; };
        window->ReleaseCipherLibrary = [&] {
            ++released;
            return 1;
        };
        ASSERT_TRUE(window->Form_Load());
        addUnstoredKey(*window);
        // The keyfile location was shown this run already: its closing writes the
        // parameters file, which this test keeps apart from the quit's own write.
        window->blnKeyfilePathShown = true;
        // Removed after start-up, so its presence afterwards can only come from the quit; clearing
        // shown likewise drops start-up messages.
        QFile::remove(parametersPath());
        d.shown.clear();
        d.answers = {c.answer};

        window->cmdQuit_Click();

        ASSERT_GE(d.shown.size(), 1u);
        EXPECT_EQ(d.shown[0].text, textIn(0, 89) + "\r\n" + textIn(0, 90));
        EXPECT_EQ(d.shown[0].icon, MsgIcon::None);
        EXPECT_EQ(d.shown[0].buttons, MsgButtons::YesNoCancel);
        // The button's caption without its Alt letter marker.
        EXPECT_EQ(d.shown[0].title, WithoutMnemonic(textIn(0, 36)));
        EXPECT_FALSE(d.shown[0].title.contains('&'));
        EXPECT_EQ(d.ended, c.ends);
        EXPECT_EQ(released, c.ends ? 1 : 0);
        // Only an orderly end writes the parameters file.
        EXPECT_EQ(QFile::exists(parametersPath()), c.ends);
        // Yes runs the store command, which asks for the master key.
        const auto asked = std::count(d.modalShown.begin(), d.modalShown.end(),
                                      "frmKeyboardWithDisplay");
        EXPECT_EQ(asked, c.answer == MsgAnswer::Yes ? 1 : 0);
    }
}

// A not-stored flag with no keys, keys with the flag clear, and neither: no case asks, and each
// ends with code 0.
TEST_F(Quit, NothingIsAskedWhenThereIsNothingToStore)
{
    const struct {
        bool addKey;
        bool notStored;
    } cases[] = {{false, true}, {true, false}, {false, false}};
    for (const auto& c : cases) {
        ScriptedDesktop d;
        window = std::make_unique<frmMain>();
        window->InitCipherLibrary = [] { return 1; };
        ASSERT_TRUE(window->Form_Load());
        if (c.addKey)
            window->cboKeys->addItem("key of ann");
        window->blnKeyListNotStored = c.notStored;
        d.shown.clear();
        window->cmdQuit_Click();
        EXPECT_TRUE(d.shown.empty());
        EXPECT_TRUE(d.ended);
        EXPECT_EQ(d.endCode, 0);
    }
}

// The quit writes the values current at that moment, not those read at start: the moved path and
// German index 1. The library is released once and the message buffers are emptied.
TEST_F(Quit, WritesTheCurrentKeyfilePathAndLanguage)
{
    ASSERT_TRUE(startUp());
    window->strStoredKeysFile = user.path("moved/vmr.dat");
    LanguageIndex = LanguageGerman;
    window->buffers.EnvelopeText = "12 a plain text";
    window->buffers.AttachedFileData[0] = "attached";
    window->cmdQuit_Click();
    EXPECT_EQ(readAll(parametersPath()),
              QByteArray("\"" + user.path("moved/vmr.dat").toUtf8() + "\"\r\n\"1\"\r\n"));
    EXPECT_EQ(dalbCalls, 1);
    EXPECT_TRUE(desk.ended); // The message work areas are wiped on the way out.
    for (const QByteArray* area :
         {&window->buffers.MessageWorkBuffer, &window->buffers.EnvelopeText,
          &window->buffers.ArmouredText, &window->buffers.DecryptedEnvelope,
          &window->buffers.AttachedFileData[0]})
        EXPECT_TRUE(area->isEmpty());
}

// The folder does not exist, so the write fails. One exclamation message appears, starting with
// text 351, a blank, the path and ":\r\n" and followed by more detail, with text 13 as its title.
// The program still ends and the old file stays byte for byte.
TEST_F(Quit, AParametersFileThatCannotBeWrittenIsReportedAndTheProgramStillEnds)
{
    ASSERT_TRUE(startUp());
    const QByteArray before = readAll(parametersPath());
    window->ParametersFilePath = user.path("no-such-folder/vmr.usr");
    window->cmdQuit_Click();
    ASSERT_EQ(desk.shown.size(), 1u);
    EXPECT_TRUE(
        desk.shown[0].text.startsWith(textIn(0, 351) + " " + window->ParametersFilePath + ":\r\n"));
    EXPECT_GT(desk.shown[0].text.size(),
              (textIn(0, 351) + " " + window->ParametersFilePath + ":\r\n").size());
    EXPECT_EQ(desk.shown[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(desk.shown[0].title, textIn(0, 13));
    EXPECT_TRUE(desk.ended);
    EXPECT_EQ(readAll(parametersPath()), before);
}

// close() must lead into the quit question: Cancel keeps the window visible and running, and No
// ends the program.
TEST_F(Quit, TheCloseBoxQuitsAndTheWindowStaysWhenQuitReturns)
{
    const struct {
        MsgAnswer answer;
        bool ends;
    } cases[] = {{MsgAnswer::Cancel, false}, {MsgAnswer::No, true}};
    for (const auto& c : cases) {
        ScriptedDesktop d;
        window = std::make_unique<frmMain>();
        window->InitCipherLibrary = [] { return 1; };
        ASSERT_TRUE(window->Form_Load());
        addUnstoredKey(*window);
        d.answers = {c.answer};
        window->close();
        EXPECT_EQ(d.shown.size(), 1u);
        EXPECT_EQ(d.ended, c.ends);
        // Never a running program without a visible window.
        EXPECT_TRUE(window->isVisible() || d.ended);
    }
}

// The first modal action keeps the keyfile location; the two that follow type the master key and
// confirm, since a new keyfile asks for it twice. Storing clears the not-stored flag, so the
// second quit ends without a new message.
TEST_F(Quit, AnsweringYesStoresTheKeysAndASecondQuitEndsWithoutAsking)
{
    // The real cipher library: the keys are really encrypted and stored.
    window->InitCipherLibrary = [] { return Vmr::alb(); };
    window->ReleaseCipherLibrary = [] { return Vmr::dalb(); };
    ASSERT_TRUE(startUp());
    addUnstoredKey(*window);
    desk.answers = {MsgAnswer::Yes};
    desk.modalActions.push_back([](QDialog&) { return 0; }); // the keyfile location stays
    for (int prompt = 0; prompt < 2; ++prompt) {             // the master key, twice: a new keyfile
        desk.modalActions.push_back([](QDialog& d) {
            auto& k = dynamic_cast<frmKeyboardWithDisplay&>(d);
            k.txbKey->setText(u"Velmora quit test master key 42");
            k.cmdYes->click();
            return 1;
        });
    }
    window->cmdQuit_Click();
    // All three scripted dialogs must have been used.
    EXPECT_TRUE(desk.modalActions.empty());
    EXPECT_FALSE(desk.ended);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(QFile::exists(window->strStoredKeysFile));
    EXPECT_FALSE(window->blnKeyListNotStored);

    const size_t messagesBefore = desk.shown.size();
    window->cmdQuit_Click();
    EXPECT_TRUE(desk.ended);
    EXPECT_EQ(desk.shown.size(), messagesBefore);
}
