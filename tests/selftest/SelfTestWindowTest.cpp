// The self-test window end to end: rounds through the main window's own encrypt and
// decrypt paths, single and continuous runs, Stop and Close, and its failure texts.
#include "ScriptedUniform.h"
#include "SelfTestFixture.h"

#include "codec/SizeText.h"
#include "crypt/MessageBuffers.h"
#include "platform/Twips.h"
#include "text/ProgramText.h"
#include "ui/ClickLabel.h"
#include "ui/TextboxText.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <set>

namespace {

// With n choices picked by Int(n x u), this draw takes the last one: for n = 10, Int(9.999999999)
// = 9.
constexpr double JustBelowOne = 0.9999999999;

TEST_F(SelfTestWindowTest, ASingleRoundSucceedsAndEnablesTheButtonAgain)
{
    // These checks run inside the modal window while it is shown, and the window is closed once
    // OpenAndRun returns.
    OpenAndRun([this](frmTest& window) {
        // Placed over the main window: same left edge and width, 5400 twips lower.
        EXPECT_EQ(window.pos(), main->pos() + QPoint(0, twipsToPixels(5400)));
        EXPECT_EQ(window.width(), main->width());
        // The window is 1500 twips tall before any round, and a finished round shows the display
        // frame at 3435 twips.
        EXPECT_EQ(window.height(), twipsToPixels(1500));
        EXPECT_EQ(window.cmdStartStop->text(), GetText(102));
        EXPECT_FALSE(window.fraDisplay->isVisible());
        EXPECT_FALSE(window.lblRoundNum->isVisible());

        // This runs at every wait inside the round, so it sees both windows mid-round.
        scripted->onWait = [&](int) {
            // While the round runs the button is disabled and the status labels hidden.
            EXPECT_FALSE(window.cmdStartStop->isEnabled());
            EXPECT_TRUE(window.blnTest);
            EXPECT_FALSE(main->lblTextbox->isVisible());
            EXPECT_FALSE(main->lblClipboard->isVisible());
            EXPECT_FALSE(main->lblNumKeysSpecified->isVisible());
            // During the round the main text box carries the test text, headed by text 106 in
            // brackets on its own line.
            EXPECT_TRUE(main->txbText->toPlainText().startsWith(QStringLiteral("[") + GetText(106)
                                                                + QStringLiteral("]\n")));
        };
        Start(window, false);

        // Only one round ran, because Run without pause was off.
        EXPECT_EQ(window.roundCount(), 1);
        EXPECT_EQ(window.lblDecryptionResult->text(), GetText(104));
        EXPECT_EQ(window.lblRoundNum->text(), GetText(105) + QStringLiteral(" #1"));
        EXPECT_TRUE(window.cmdStartStop->isEnabled());
        EXPECT_EQ(window.cmdStartStop->text(), GetText(102));
        EXPECT_FALSE(window.blnTest);
        EXPECT_TRUE(window.fraDisplay->isVisible());
        EXPECT_EQ(window.height(), twipsToPixels(3435));
        // The text the main window decrypted matches the text it encrypted.
        EXPECT_EQ(window.strTestText2, window.strTestText);
        EXPECT_TRUE(window.lblKey->text().endsWith(QStringLiteral("):  ") + window.strRandomKey));
        // A continuous run adds a 3000 ms pause after each round, which RunAndCheck counts.
        EXPECT_EQ(scripted->waitedMs, 2000); // one round, no pause after it
        // The main window shows the decrypted round in decrypt mode until the window closes.
        EXPECT_FALSE(main->blnEncrypt);
        EXPECT_EQ(main->txbText->toPlainText(), window.strTestText);
    });
    EXPECT_TRUE(scripted->shown.empty());
    // Closing puts the main window back in encrypt mode, whatever the round left.
    ExpectMainWindowRestored();
}

TEST_F(SelfTestWindowTest, ARoundWithoutFilesShowsText114AndCarriesTheTextAlone)
{
    // Every draw 0: the shortest key and text, no file, no surrounding sentences.
    ScriptedUniform zeros;
    // The source is set before opening, so every draw comes from the script, and with an empty
    // list each draw returns the fallback 0.
    test->UseUniformSource(&zeros);
    OpenAndRun([&](frmTest& window) {
        Start(window, false);
        EXPECT_EQ(window.testFileCount(), 0);
        EXPECT_EQ(window.lblAppendedFiles->text(), GetText(114));
        for (QLabel* label : window.lblAppendedFile)
            EXPECT_TRUE(label->text().isEmpty());
        const QByteArray text = window.strTestText.toLatin1();
        // With no files the envelope is the text's length, a tab, the text and a closing tab, so
        // "Hi" gives "2\tHi\t".
        const QByteArray envelope = QByteArray::number(text.size()) + '\t' + text + '\t';
        // Overwritten once encrypted; the label keeps its size.
        EXPECT_TRUE(main->buffers.EnvelopeText.isEmpty());
        // The total-size label still shows the size of this envelope.
        EXPECT_EQ(window.lblTotalMessageSize->text(),
                  GetText(119) + QStringLiteral(": ") + FormatKilobytes(envelope.size()));
        EXPECT_EQ(window.lblDecryptionResult->text(), GetText(104));
    });
    EXPECT_TRUE(scripted->shown.empty());
}

TEST_F(SelfTestWindowTest, LabelsNameEveryFileAndTheSizes)
{
    // Draws of 0.9: a long text and three files.
    ScriptedUniform high({}, 0.9);
    // Every draw returns 0.9.
    test->UseUniformSource(&high);
    OpenAndRun([&](frmTest& window) {
        Start(window, false);
        ASSERT_EQ(window.testFileCount(), 3);
        // Three files are named with a count followed by text 116.
        EXPECT_EQ(window.lblAppendedFiles->text(), QStringLiteral("3 ") + GetText(116) + u':');
        qint64 total = window.strTestText.size();
        for (int j = 0; j < 3; ++j) {
            const qsizetype size = window.testFileData(j).size();
            total += size;
            EXPECT_TRUE(window.lblAppendedFile[j]->text().endsWith(QStringLiteral(" (")
                                                                   + FormatKilobytes(size) + u')'));
        }
        // The text and files together stay at least 99 bytes below MaxMessageSize.
        EXPECT_LE(total, MaxMessageSize - 99);
        EXPECT_EQ(window.lblTextSize->text(),
                  GetText(113) + QStringLiteral(": ") + FormatKilobytes(window.strTestText.size()));
        // The preview holds the first 400 characters followed by " ...".
        EXPECT_EQ(window.txbTestText->toPlainText(),
                  window.strTestText.left(400) + QStringLiteral(" ..."));
        EXPECT_EQ(window.lblDecryptionResult->text(), GetText(104));
    });
    EXPECT_TRUE(scripted->shown.empty());
}

TEST_F(SelfTestWindowTest, AFileOneByteOverTheRoomLeftEndsTheFilesAndTheRoundPasses)
{
    // Draws just below 1: the longest text, and a first file whose rounded length takes
    // one byte more than the room left. No further (empty) file may follow it.
    ScriptedUniform top({}, JustBelowOne);
    test->UseUniformSource(&top);
    OpenAndRun([&](frmTest& window) {
        Start(window, false);
        // There is only one file, since an empty second one would fail the envelope with text 118.
        EXPECT_EQ(window.testFileCount(), 1);
        // The text and the single file end exactly at MaxMessageSize minus 99.
        EXPECT_EQ(window.strTestText.size() + window.testFileData(0).size(), MaxMessageSize - 99);
        // A single file is headed by text 115 instead of a count.
        EXPECT_EQ(window.lblAppendedFiles->text(), GetText(115) + u':');
        EXPECT_EQ(window.lblDecryptionResult->text(), GetText(104));
    });
    EXPECT_TRUE(scripted->shown.empty());
}

// What a continuous run went through, checked at the start of every round.
struct RunRecord {
    std::set<int> fileCounts;
    qsizetype largest = 0; // the largest text plus files of a round
};

// Runs rounds continuously and presses Stop at the start of round `rounds` + 1.
void RunRounds(HookedDesktop& scripted, frmTest& window, int rounds, RunRecord& record)
{
    // This runs every time the window lets events run, possibly several times per round, and the
    // set and the maximum tolerate the repeats.
    scripted.onProcessEvents = [&window, rounds, &record] {
        // Records only between rounds of a live run: not before round 1 and not once Stop was
        // pressed.
        if (window.roundCount() > 0 && !window.stopRequested()) {
            // The round before passed (a failed one would have ended the run).
            EXPECT_EQ(window.lblDecryptionResult->text(), GetText(104))
                << "round " << window.roundCount();
            record.fileCounts.insert(window.testFileCount());
            qsizetype size = window.strTestText.size();
            for (int j = 0; j < window.testFileCount(); ++j)
                size += window.testFileData(j).size();
            record.largest = std::max(record.largest, size);
        }
        if (window.roundCount() == rounds)
            window.cmdStartStop->click(); // Stop
    };
    SelfTestWindowTest::Start(window, true);
}

class SelfTestRunTest : public SelfTestWindowTest {
protected:
    void RunAndCheck(int rounds)
    {
        // The file-count and size checks below depend on the draws of this fixed seed.
        UniformRandom seeded(20261212);
        test->UseUniformSource(&seeded);
        RunRecord record;
        OpenAndRun([&](frmTest& window) {
            RunRounds(*scripted, window, rounds, record);
            EXPECT_EQ(window.roundCount(), rounds);
            EXPECT_EQ(window.lblDecryptionResult->text(), GetText(104));
            EXPECT_EQ(window.cmdStartStop->text(), GetText(102));
            EXPECT_TRUE(window.cmdStartStop->isEnabled());
            // Stop also clears Run without pause.
            EXPECT_FALSE(window.chkRunWithoutPause->isChecked());
            EXPECT_FALSE(window.blnTest);
            EXPECT_FALSE(window.stopRequested());
        });
        // gtest builds the streamed message only on failure, so front() is read only when a
        // message was shown.
        EXPECT_TRUE(scripted->shown.empty()) << scripted->shown.front().text.toStdString();
        // Each round waits 2000 ms and then pauses 3000 ms, so 40 rounds make 200000 ms.
        EXPECT_EQ(scripted->waitedMs, rounds * (2000 + 3000));
        // Every file count from 0 to 3 turned up during the run.
        EXPECT_EQ(record.fileCounts, (std::set<int>{0, 1, 2, 3}));
        // Texts and files reach close to the limit.
        EXPECT_GT(record.largest, MaxMessageSize * 9 / 10);
        ExpectMainWindowRestored();
    }
};

TEST_F(SelfTestRunTest, ContinuousRoundsPassUntilStop) { RunAndCheck(40); }

// The program's own end-to-end proof at full length (label "long").
TEST_F(SelfTestRunTest, LongRun_ThreeHundredRoundsPass) { RunAndCheck(300); }

// The pause of a round: before decrypting the display shows no result yet.
bool waitingBeforeDecrypting(frmTest& window)
{
    // A round's display has no result text until decryption writes one.
    return window.lblDecryptionResult->text().isEmpty();
}

TEST_F(SelfTestWindowTest, StopEndsTheRunAfterTheCurrentRoundAndCutsItsPauseShort)
{
    OpenAndRun([&](frmTest& window) {
        bool stopped = false;
        scripted->onWait = [&](int) {
            // Once Stop is asked for, no part of any pause is waited any more.
            EXPECT_FALSE(stopped);
            // Stop is pressed only in round 2's pause before decrypting, so round 1 runs in full.
            if (window.roundCount() == 2 && waitingBeforeDecrypting(window)) {
                // Text 103 is the caption while running. Stop sets it back to 102 at once, while
                // blnTest stays set until the round ends.
                EXPECT_EQ(window.cmdStartStop->text(), GetText(103));
                window.cmdStartStop->click(); // Stop, in the middle of round 2
                EXPECT_TRUE(window.stopRequested());
                EXPECT_EQ(window.cmdStartStop->text(), GetText(102));
                EXPECT_TRUE(window.blnTest);
                stopped = true;
            }
        };
        Start(window, true);
        EXPECT_EQ(window.cmdStartStop->text(), GetText(102));
        // Stop let round 2 finish, and no round 3 began.
        EXPECT_EQ(window.roundCount(), 2);
        EXPECT_EQ(window.lblDecryptionResult->text(), GetText(104)); // round 2 was finished
        EXPECT_TRUE(window.cmdStartStop->isEnabled());
        EXPECT_FALSE(window.blnTest);
        EXPECT_FALSE(window.stopRequested());
    });
    EXPECT_TRUE(scripted->shown.empty());
}

TEST_F(SelfTestWindowTest, ClosingDuringARunStopsItAndRestoresTheMainWindow)
{
    // Closed between rounds, while a round waits before decrypting, and by the window's
    // close box while it waits after a round.
    enum class When { BetweenRounds, BeforeDecrypting, AfterRound };
    // The three cases share one fixture, so each starts from the state the previous one restored.
    for (When when : {When::BetweenRounds, When::BeforeDecrypting, When::AfterRound}) {
        SCOPED_TRACE(static_cast<int>(when));
        // Messages from the previous case are cleared first.
        scripted->shown.clear();
        OpenAndRun([&](frmTest& window) {
            scripted->onProcessEvents = [&] {
                if (when == When::BetweenRounds && window.roundCount() == 2)
                    window.cmdClose->click();
            };
            bool closed = false;
            scripted->onWait = [&](int) {
                EXPECT_FALSE(closed); // the pause ends with the first slice after Close
                if (when == When::BeforeDecrypting && window.roundCount() == 2
                    && waitingBeforeDecrypting(window)) {
                    window.cmdClose->click();
                    closed = true;
                }
                if (when == When::AfterRound && window.roundCount() == 1
                    && !waitingBeforeDecrypting(window)) {
                    // close() takes the close-box path instead of the Close button.
                    window.close();
                    closed = true;
                }
            };
            Start(window, true);
            // Closing after round 1 keeps the run from reaching round 2.
            EXPECT_EQ(window.roundCount(), when == When::AfterRound ? 1 : 2);
            EXPECT_FALSE(window.blnTest);
            EXPECT_FALSE(window.chkRunWithoutPause->isChecked());
        });
        // The hooks capture this case's locals by reference, so they are cleared before the next
        // case or TearDown can call them.
        scripted->onProcessEvents = nullptr;
        scripted->onWait = nullptr;
        EXPECT_TRUE(scripted->shown.empty());
        ExpectMainWindowRestored();
    }
}

TEST_F(SelfTestWindowTest, OpeningAgainStartsFromRoundOneWithAnEmptyDisplay)
{
    // The first opening runs one round and is then closed.
    OpenAndRun([&](frmTest& window) { Start(window, false); });
    OpenAndRun([&](frmTest& window) {
        // Reopening starts the round count and the display over.
        EXPECT_EQ(window.roundCount(), 0);
        EXPECT_TRUE(window.lblDecryptionResult->text().isEmpty());
        EXPECT_TRUE(window.lblKey->text().isEmpty());
        EXPECT_TRUE(window.txbTestText->toPlainText().isEmpty());
        EXPECT_FALSE(window.fraDisplay->isVisible());
        EXPECT_FALSE(window.chkRunWithoutPause->isChecked());
        Start(window, false);
        EXPECT_EQ(window.roundCount(), 1);
    });
}

TEST_F(SelfTestWindowTest, TheTitleNamesTheSelfTestInEachLanguage)
{
    const std::pair<int16_t, QString> cases[] = {
        {LanguageGerman, QStringLiteral("Selbsttest \u2013 Velmora")},
        {LanguageEnglish, QStringLiteral("Self-test \u2013 Velmora")},
    };
    for (const auto& [language, title] : cases) {
        // English comes last, so later tests see the language SetUpTestSuite chose.
        LanguageIndex = language;
        test->SetLanguageDependentText();
        EXPECT_EQ(test->windowTitle(), title);
    }
}

TEST_F(SelfTestWindowTest, ATextOverTheLimitStopsTheRoundWithText117)
{
    ScriptedUniform top({}, JustBelowOne);
    test->UseUniformSource(&top);
    bool ok = true;
    // Asks for a message 1000 bytes over the limit, with draws that pick the longest text.
    test->MakeTestMessage(MaxMessageSize + 1000, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(test->strTestErrMsg, GetText(117));
    ASSERT_EQ(scripted->shown.size(), 1u);
    // The shown message starts with text 117 followed by a blank line.
    EXPECT_TRUE(scripted->shown[0].text.startsWith(GetText(117) + QStringLiteral("\r\n\r\n")));
    EXPECT_EQ(scripted->shown[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(scripted->shown[0].title, GetText(58));
}

TEST_F(SelfTestWindowTest, EnvelopeOfTheRoundOrItsFailureText)
{
    // 3000 bytes of 0x7F, so together with the 100000-character text this case totals 103000
    // bytes.
    const QByteArray big(3000, '\x7f');
    const struct {
        const char* what;
        QString text;
        std::vector<QByteArray> files;
        int failure; // text number, 0 when the envelope is ready
    } cases[] = {
        {"text and two files", QStringLiteral("Hi"), {"xyz", QByteArray("\0\t\r\n", 4)}, 0},
        {"text alone", QStringLiteral("Grüße"), {}, 0},
        {"empty first file", QStringLiteral("Hi"), {QByteArray()}, 118},
        {"empty second file", QStringLiteral("Hi"), {"abc", QByteArray()}, 118},
        {"nothing at all", QString(), {}, 120},
        {"text and files over the limit", QString(100000, u'a'), {big}, 121},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scripted->shown.clear();
        test->strTestErrMsg.clear();
        // The display is cleared so that labels from an earlier case cannot satisfy the checks.
        test->ClearTestDisplay();
        test->strTestText = c.text;
        // Files come in as raw data; the window names them itself, and the test reads the names
        // back from the labels.
        test->SetTestFiles(c.files);
        bool ok = false;
        test->MakeTestEnvelope(ok);
        // ok must be true exactly when no failure text is expected.
        EXPECT_EQ(ok, c.failure == 0);
        if (c.failure == 0) {
            EXPECT_TRUE(scripted->shown.empty());
            // Latin-1 keeps one byte per character, so the five characters of "Grüße" are five
            // bytes and the count 5 matches the bytes.
            QByteArray expected = QByteArray::number(c.text.size()) + '\t' + c.text.toLatin1();
            for (size_t j = 0; j < c.files.size(); ++j) {
                const QString label = test->lblAppendedFile[j]->text();
                const QString name = label.left(label.indexOf(QStringLiteral(" (")));
                EXPECT_EQ(label,
                          name + QStringLiteral(" (") + FormatKilobytes(c.files[j].size()) + u')');
                // Each file adds its name, a tab, its byte count, a tab and its raw data, tabs and
                // line ends included; "xyz" adds its name then "\t3\txyz".
                expected += name.toLatin1() + '\t' + QByteArray::number(c.files[j].size()) + '\t'
                            + c.files[j];
            }
            // A closing tab ends the envelope, which is why the total below is one more than
            // expected.
            EXPECT_EQ(main->buffers.EnvelopeText, expected + '\t');
            EXPECT_EQ(test->lblTotalMessageSize->text(),
                      GetText(119) + QStringLiteral(": ") + FormatKilobytes(expected.size() + 1));
            continue;
        }
        ASSERT_EQ(scripted->shown.size(), 1u);
        const ShownMessage& shown = scripted->shown[0];
        EXPECT_EQ(shown.icon, MsgIcon::Exclamation);
        switch (c.failure) {
        case 118: {
            // Named after the file made before the empty one.
            const QString label = test->lblAppendedFile[0]->text();
            // In the empty-second-file case this names the file made from "abc".
            const QString previous = label.left(label.indexOf(QStringLiteral(" (")));
            EXPECT_EQ(test->strTestErrMsg, previous + u' ' + GetText(118));
            EXPECT_EQ(shown.text, test->strTestErrMsg);
            EXPECT_EQ(shown.title, GetText(51));
            break;
        }
        case 120:
            EXPECT_EQ(test->strTestErrMsg, GetText(120));
            EXPECT_EQ(shown.text, GetText(120));
            EXPECT_EQ(shown.title, GetText(51));
            break;
        case 121: {
            const qint64 total = 100000 + big.size();
            EXPECT_EQ(test->strTestErrMsg, GetText(121) + QStringLiteral(": ")
                                               + FormatBytes(total, false) + QStringLiteral(" (")
                                               + FormatKilobytes(total) + u')');
            EXPECT_EQ(test->strTestErrMsg,
                      GetText(121) + QStringLiteral(": 103,000 bytes (101 KB)"));
            EXPECT_TRUE(shown.text.startsWith(test->strTestErrMsg + QStringLiteral("\r\n\r\n")));
            // Over-limit failures are titled with text 58, and the empty-file and nothing-at-all
            // failures with text 51.
            EXPECT_EQ(shown.title, GetText(58));
            break;
        }
        }
    }
}

TEST_F(SelfTestWindowTest, ClearTestDisplayEmptiesTheResultsAndTheMainWindowsText)
{
    test->lblKey->setText(QStringLiteral("key"));
    test->lblDecryptionResult->setText(QStringLiteral("result"));
    test->lblAppendedFile[2]->setText(QStringLiteral("file"));
    test->txbTestText->setPlainText(QStringLiteral("text"));
    main->txbText->setPlainText(QStringLiteral("message"));
    // The main window's three file slots get paths and sizes, so the clear can be seen to empty
    // them.
    for (int i = 0; i < 3; ++i) {
        main->txbFile[i]->setText(QStringLiteral("/tmp/f%1").arg(i));
        main->lblFilesize[i]->setText(QStringLiteral("1 KB"));
    }
    test->ClearTestDisplay();
    // All six labels end empty, including those the test did not fill.
    for (QLabel* label : {test->lblKey, test->lblDecryptionResult, test->lblAppendedFile[2],
                          test->lblTextSize, test->lblAppendedFiles, test->lblTotalMessageSize})
        EXPECT_TRUE(label->text().isEmpty()) << label->objectName().toStdString();
    EXPECT_TRUE(test->txbTestText->toPlainText().isEmpty());
    EXPECT_TRUE(main->txbText->toPlainText().isEmpty());
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(main->txbFile[i]->text().isEmpty());
        EXPECT_TRUE(main->lblFilesize[i]->text().isEmpty());
    }
}

// The message being composed (and the one received) survive the self-test: text, slots
// with names, sizes, data and "Saved" marks, and the mode shown.
TEST_F(SelfTestWindowTest, TheUsersMessageIsSetAsideWhileTheSelfTestIsOpen)
{
    // One pass closes the window at once and the other after a round; each must leave the user's
    // message as it was.
    for (bool runRound : {false, true}) {
        SCOPED_TRACE(runRound ? "a round ran" : "closed at once");
        main->optEncrypt->setChecked(true);
        // The line end, tab and no-break space check that the draft comes back character for
        // character.
        SetTextboxText(main->txbText, QStringLiteral("draft\r\n\tline two\u00A0"));
        main->txbFile[2]->setText(QStringLiteral("/home/anna/plan.pdf"));
        main->lblFilesize[2]->setText(QStringLiteral("5 KB"));
        main->SavedText[1] = QStringLiteral("received\r\ntext");
        main->SlotFileNames[0][1] = QStringLiteral("in.bin");
        main->SlotSizeCaptions[0][1] = QStringLiteral("3 KB");
        main->SlotSaved = {true, false, false};
        main->buffers.AttachedFileData[0] = QByteArray("IN DATA");
        // Switching to decrypt shows the received message, and the self-test is opened from this
        // mode.
        main->optDecrypt->setChecked(true);

        OpenAndRun([&](frmTest& window) {
            if (runRound)
                Start(window, false);
        });

        // After closing, the main window is still in decrypt mode, with the received text
        // read-only and slot 0 marked saved.
        EXPECT_FALSE(main->blnEncrypt);
        EXPECT_TRUE(main->optDecrypt->isChecked());
        EXPECT_TRUE(main->txbText->isReadOnly());
        EXPECT_EQ(TextboxText(main->txbText), QStringLiteral("received\r\ntext"));
        EXPECT_EQ(main->txbFile[0]->text(), QStringLiteral("in.bin"));
        EXPECT_EQ(main->lblFilesize[0]->text(), QStringLiteral("3 KB"));
        EXPECT_FALSE(main->lblSaved[0]->isHidden());
        EXPECT_TRUE(main->cmdAppendSaveFile[0]->isEnabled());
        EXPECT_EQ(main->buffers.AttachedFileData[0], QByteArray("IN DATA"));
        EXPECT_EQ(main->txbFile[1]->text(), QString());

        // Switching back shows the draft and its slot-2 file again, while slot 0 is empty on this
        // side.
        main->optEncrypt->setChecked(true);
        EXPECT_EQ(TextboxText(main->txbText), QStringLiteral("draft\r\n\tline two\u00A0"));
        EXPECT_EQ(main->txbFile[2]->text(), QStringLiteral("/home/anna/plan.pdf"));
        EXPECT_EQ(main->lblFilesize[2]->text(), QStringLiteral("5 KB"));
        EXPECT_FALSE(main->cmdClearFile[2]->isHidden());
        EXPECT_EQ(main->txbFile[0]->text(), QString());

        // Every slot and text is emptied so the second pass starts from nothing.
        for (int i = 0; i < 3; ++i) {
            main->cmdClearFile[i]->click();
            main->SlotFileNames[i] = {};
            main->SlotSizeCaptions[i] = {};
        }
        main->SavedText = {};
        main->txbText->clear();
    }
}

} // namespace
