#pragma once
// The self-test window over a real main window, the real cipher library and the English
// catalogue, on a scripted desktop whose waits return at once. Hooks on letting events
// run and on waiting let a test act where a user would: between rounds and during waits.
#include "platform/ScriptedDesktop.h"
#include "ui/frmMain.h"
#include "ui/frmTest.h"

#include <QString>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class HookedDesktop : public ScriptedDesktop {
public:
    std::function<void()> onProcessEvents;
    std::function<void(int)> onWait;

    void processEvents() override
    {
        ScriptedDesktop::processEvents();
        if (onProcessEvents)
            onProcessEvents();
    }
    void waitMs(int milliseconds) override
    {
        ScriptedDesktop::waitMs(milliseconds);
        if (onWait)
            onWait(milliseconds);
    }
};

class SelfTestWindowTest : public ::testing::Test {
public:
    // Starts rounds in the open window: one, or continuously.
    static void Start(frmTest& test, bool continuous);

protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Opens the self-test window as a click on the text-box size label does, lets action
    // work in it while it is shown, and returns once it is closed.
    void OpenAndRun(const std::function<void(frmTest&)>& action);
    // The main window is back in encrypt mode, its status labels shown, nothing running.
    void ExpectMainWindowRestored();

    std::unique_ptr<HookedDesktop> scripted;
    std::unique_ptr<frmMain> main;
    frmTest* test = nullptr;
};
