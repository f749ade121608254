#pragma once
// The self-test window. Each round generates a random key, text and files, sends them
// through the main window's own encrypt and decrypt paths (never the clipboard) and
// compares what comes back. Rounds run singly or continuously.
#include "codec/SelfTestLink.h"
#include "codec/UniformSource.h"
#include "ui/ComposedMessage.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class frmMain;

class frmTest : public QDialog, public SelfTestLink {
    Q_OBJECT
public:
    explicit frmTest(QWidget* parent = nullptr);

    // The text portion generated for the current round.
    QString strTestText;

    // ---- controls (object names equal the member names; array elements carry their
    //      element number in the "Index" property) ----
    QPushButton* cmdStartStop;
    QCheckBox* chkRunWithoutPause;
    QPushButton* cmdClose;
    QFrame* fraDisplay;
    QLabel* lblRoundNum;
    QLabel* lblKey; // element 0
    QPlainTextEdit* txbTestText;
    QLabel* lblTextSize; // element 0
    QLabel* lblAppendedFiles;
    std::array<QLabel*, 3> lblAppendedFile;
    QLabel* lblTotalMessageSize; // element 0
    QLabel* lblDecryptionResult; // element 1

    // Runs rounds until one fails, one succeeds in single mode, a stop is requested or
    // 100000 rounds have run.
    void RunTest();
    // Generates one round's key, text and files, shows them and builds EnvelopeText;
    // ok tells whether the envelope is ready.
    void MakeTestMessage(int maxTextLen, bool& ok);
    // The size checks and the envelope of the round's text and files (the second half of
    // MakeTestMessage); ok tells whether the envelope is ready.
    void MakeTestEnvelope(bool& ok);
    // Empties the result captions and the main window's text box and file slots.
    void ClearTestDisplay();

    // ---- event handlers ----
    void Form_Activate();
    void cmdStartStop_Click();
    void chkRunWithoutPause_Click();
    void cmdClose_Click();

    // Captions in the current language.
    void SetLanguageDependentText();

    // The generators draw from source from now on (not owned; nullptr returns to the
    // window's own source, which is seeded from the system timer at each activation).
    void UseUniformSource(UniformSource* source);
    // The files of the current round, as the envelope step reads them.
    void SetTestFiles(const std::vector<QByteArray>& files);

    int32_t roundCount() const { return RoundCount; }
    int16_t testFileCount() const { return TestFileCount; }
    const QByteArray& testFileData(int j) const { return TestFileData.at(j); }
    bool stopRequested() const { return StopRequested; }

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    // Waits ms milliseconds, ending early once Stop or Close is asked for.
    void PauseUnlessStopped(int ms);
    void buildControls();
    frmMain& main() const;
    UniformSource& random();
    // The armoured block surrounded at random by sentences and line breaks; the number
    // of characters put before it.
    qsizetype DecorateArmouredText();
    // The status labels shown again and, once no round runs, the user's message back as
    // it was when the window opened.
    void RestoreMainWindow();
    void SetAppendedFilesLabel();

    bool StopRequested = false;
    int16_t TestFileCount = 0;
    int32_t RoundCount = 0;
    std::array<QByteArray, 4> TestFileData;

    bool closedDuringRun_ = false;
    // The user's message, kept while the self-test window is open.
    std::optional<ComposedMessage> usersMessage_;
    UniformRandom ownRandom_;
    UniformSource* random_ = nullptr;
};
