// Files the user cannot recreate, written while the device fails part-way: the file
// before stays byte for byte, the user is told with the product's message, nothing
// half-written is left beside it, and the next write works again.
#include "FaultInjection.h"
#include "ShellTestSupport.h"

#include "shell/ParametersFile.h"

using WriteFaults = ShellTest;

TEST_F(WriteFaults, ParametersFileKeepsItsOldContentAndTheFailureIsShown)
{
    ASSERT_TRUE(startUp());
    const QString path = parametersPath();
    const QByteArray before = formatParametersFile(user.path("old/vmr.dat"), 1);
    ASSERT_TRUE(writeAll(path, before));
    const QStringList entriesBefore = folderEntries(programFolder());
    window->strStoredKeysFile = user.path("elsewhere/a much longer path to the new keyfile.dat");

    for (const WriteFault& fault : AllWriteFaults) {
        SCOPED_TRACE(fault.name);
        desk.shown.clear();
        {
            FaultScope scope(fault.faults);
            window->WriteParametersFile();
        }
        EXPECT_EQ(readAll(path), before);
        EXPECT_EQ(folderEntries(programFolder()), entriesBefore);
        ASSERT_EQ(desk.shown.size(), 1u);
        EXPECT_EQ(desk.shown[0].text,
                  textIn(0, 351) + ' ' + path + ":\r\n" + systemText(fault.err));
        EXPECT_EQ(desk.shown[0].icon, MsgIcon::Exclamation);
        EXPECT_EQ(desk.shown[0].buttons, MsgButtons::Ok);
        EXPECT_EQ(desk.shown[0].title, textIn(0, 13));
        EXPECT_FALSE(desk.ended);
    }

    // The device works again: so does the program.
    desk.shown.clear();
    window->WriteParametersFile();
    EXPECT_TRUE(desk.shown.empty());
    EXPECT_EQ(readAll(path), formatParametersFile(window->strStoredKeysFile, LanguageIndex));
}

TEST_F(WriteFaults, QuittingStillEndsWhenTheParametersFileCannotBeWritten)
{
    ASSERT_TRUE(startUp());
    const QByteArray before = readAll(parametersPath());
    ASSERT_FALSE(before.isEmpty());
    window->strStoredKeysFile = user.path("moved/vmr.dat");
    desk.shown.clear();
    {
        FaultScope scope(AllWriteFaults[0].faults);
        window->cmdQuit_Click();
    }
    EXPECT_EQ(readAll(parametersPath()), before);
    ASSERT_EQ(desk.shown.size(), 1u);
    EXPECT_EQ(desk.shown[0].icon, MsgIcon::Exclamation);
    EXPECT_TRUE(desk.ended);
    EXPECT_EQ(dalbCalls, 1);
}
