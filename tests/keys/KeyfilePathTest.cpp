/*
 * Tests the dialog that shows and changes where the keyfile is kept, driven through the fixture's
 * scripted desktop `desk`. Actions queued in `modalActions` run when the dialog opens, while
 * `fileNames` and `answers` supply the user's picks in order. Shown messages and file dialogs are
 * recorded for the checks. Most tests open the dialog through the main window's button handler and
 * click the change button. They then check the stored path, `blnKeyListNotStored`, the messages
 * and the first line of the parameters file.
 */
#include "KeyWindowFixture.h"

#include "text/Language.h"
#include "ui/KeyWindows.h"

#include <QDir>
#include <QLabel>
#include <QTest>

#include <unistd.h>

namespace {

class KeyfilePath : public KeyWindowTest {
protected:
    // Replaces any existing content. ASSERT_TRUE here only returns from this helper, so a failed
    // open is reported but the calling test keeps running.
    void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Opens the location dialog, runs action inside it and closes it with its button.
    void inDialog(std::function<void(frmSpecifyKeyfilePath&)> action)
    {
        // Captured by value because the lambda runs later, when the dialog is shown modally. The
        // action runs before the close click, so its checks see the dialog still open, and the
        // click is what ends the modal loop.
        desk.modalActions.push_back([=](QDialog& d) {
            auto& w = dynamic_cast<frmSpecifyKeyfilePath&>(d);
            action(w);
            w.cmdClose->click();
            return 0;
        });
        main->cmdSpecifyKeyfilePath_Click();
    }

    // Reads the parameters file as Latin-1 and keeps the text before the first CRLF, which the
    // tests expect to be the keyfile path in double quotes.
    QString parametersLine1()
    {
        return QString::fromLatin1(fileBytes(main->ParametersFilePath)).section("\r\n", 0, 0);
    }
};

TEST_F(KeyfilePath, ActivationShowsThePathAndWhetherAKeyfileIsThere)
{
    // Cleared so the test can see that opening the dialog sets it.
    main->blnKeyfilePathShown = false;
    inDialog([&](frmSpecifyKeyfilePath& w) {
        EXPECT_EQ(w.txbKeyfilePath->text(), main->strStoredKeysFile);
        // With no keyfile at the path, the label joins two texts with two spaces.
        EXPECT_EQ(w.lblThereIs->text(), GetText(165) + "  " + GetText(171));
        EXPECT_TRUE(main->blnKeyfilePathShown);
        writeFile(main->strStoredKeysFile, "x");
        // Re-evaluates the label after the file appears, without reopening the dialog.
        w.ShowKeyfilePathState();
        EXPECT_EQ(w.lblThereIs->text(), GetText(164));
    });
    // Closing keeps the path and writes it to the parameters file.
    EXPECT_EQ(parametersLine1(), "\"" + main->strStoredKeysFile + "\"");
}

TEST_F(KeyfilePath, EnterKeepsThePathShown)
{
    inDialog([](frmSpecifyKeyfilePath& w) {
        // Return closes the dialog without changing the path, as the parameters check below shows.
        QTest::keyClick(&w, Qt::Key_Return);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(parametersLine1(), "\"" + main->strStoredKeysFile + "\"");
}

TEST_F(KeyfilePath, TheChooserOpensInTheFolderChosenLastAndLeavesTheReplaceQuestionToTheProgram)
{
    // The settings key is global, so it is restored before any ASSERT can end the test and leave
    // it changed.
    const QString savedKeyPath = SettingsKeyPath;
    SettingsKeyPath = "VelmoraTest\\KeyfileFolder";
    QDir(dir.path()).mkdir("elsewhere");
    desk.fileNames = {dir.filePath("elsewhere") + "/keys.dat"};
    inDialog([](frmSpecifyKeyfilePath& w) { w.cmdChangeKFP->click(); });
    // `fileNames` holds one entry, so this second chooser gets no name and counts as cancelled;
    // only its starting folder matters.
    inDialog([](frmSpecifyKeyfilePath& w) { w.cmdChangeKFP->click(); }); // cancelled
    SettingsKeyPath = savedKeyPath;
    ASSERT_EQ(desk.fileDialogs.size(), 2u);
    EXPECT_TRUE(desk.fileDialogs[0].save);
    // The chooser itself must not ask about overwriting, because the program asks its own copy
    // question.
    EXPECT_FALSE(desk.fileDialogs[0].confirmOverwrite);
    EXPECT_EQ(desk.fileDialogs[1].dir, dir.filePath("elsewhere"));
}

TEST_F(KeyfilePath, ChangeIntoAMissingFolderIsRefused)
{
    const QString old = main->strStoredKeysFile;
    // The folder is never created.
    const QString missing = dir.filePath("no such folder") + "/vmr.dat";
    desk.fileNames = {missing};
    inDialog([](frmSpecifyKeyfilePath& w) { w.cmdChangeKFP->click(); });
    EXPECT_EQ(main->strStoredKeysFile, old);
    EXPECT_FALSE(main->blnKeyListNotStored);
    ASSERT_EQ(desk.shown.size(), 1u);
    expectShown(0, dir.filePath("no such folder") + "/ " + GetText(362) + CrLf,
                MsgIcon::Exclamation, MsgButtons::Ok, GetText(13));
    ASSERT_EQ(desk.fileDialogs.size(), 1u);
    EXPECT_EQ(desk.fileDialogs[0].caption, GetText(166));
}

TEST_F(KeyfilePath, SamePathOrCancelChangesNothing)
{
    // The padded name trims to the current path and counts as the same path, which shows one
    // message; the empty second name is a cancel and shows nothing.
    desk.fileNames = {" " + main->strStoredKeysFile + " ", ""};
    inDialog([](frmSpecifyKeyfilePath& w) {
        w.cmdChangeKFP->click();
        w.cmdChangeKFP->click();
    });
    ASSERT_EQ(desk.shown.size(), 1u);
    expectShown(0, GetText(360), MsgIcon::Information, MsgButtons::Ok, GetText(361));
    EXPECT_FALSE(main->blnKeyListNotStored);
}

TEST_F(KeyfilePath, MovingAKeyfileCopiesOnYesAndDeletesTheOldOnYes)
{
    const QString old = main->strStoredKeysFile;
    writeFile(old, "keyfile bytes");
    ASSERT_TRUE(QDir(dir.path()).mkdir("moved"));
    const QString moved = dir.filePath("moved/keys.dat");
    // A file already at the destination; the copy overwrites it after the first Yes.
    writeFile(moved, "older file there");

    desk.fileNames = {moved};
    desk.answers = {MsgAnswer::Yes, MsgAnswer::Yes};
    inDialog([](frmSpecifyKeyfilePath& w) { w.cmdChangeKFP->click(); });

    ASSERT_EQ(desk.shown.size(), 2u);
    // Because a file already exists at the destination, the copy question gets an extra paragraph,
    // which the next test's question lacks.
    expectShown(0,
                GetText(363) + CrLf + GetText(364) + " " + old + CrLf + GetText(365) + " " + moved
                    + " ?" + CrLf + CrLf + GetText(366),
                MsgIcon::None, MsgButtons::YesNo, GetText(367));
    expectShown(1, GetText(368) + CrLf + old, MsgIcon::None, MsgButtons::YesNo, GetText(369));
    EXPECT_EQ(main->strStoredKeysFile, moved);
    EXPECT_EQ(fileBytes(moved), "keyfile bytes");
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_TRUE(main->blnKeyListNotStored);
    EXPECT_EQ(parametersLine1(), "\"" + moved + "\"");
}

TEST_F(KeyfilePath, NoToTheCopyStillSwitchesToTheNewPath)
{
    const QString old = main->strStoredKeysFile;
    writeFile(old, "keyfile bytes");
    const QString other = dir.filePath("other.dat");
    desk.fileNames = {other};
    // No skips the copy, but the path still switches and the list is marked as not stored.
    desk.answers = {MsgAnswer::No};
    inDialog([](frmSpecifyKeyfilePath& w) { w.cmdChangeKFP->click(); });
    ASSERT_EQ(desk.shown.size(), 1u);
    EXPECT_EQ(desk.shown[0].text, GetText(363) + CrLf + GetText(364) + " " + old + CrLf
                                      + GetText(365) + " " + other + " ?");
    EXPECT_EQ(main->strStoredKeysFile, other);
    EXPECT_FALSE(QFile::exists(other));
    EXPECT_EQ(fileBytes(old), "keyfile bytes");
    EXPECT_TRUE(main->blnKeyListNotStored);
}

TEST_F(KeyfilePath, TheSameFileReachedByAnotherPathIsTheSamePathAndNeverDeleted)
{
    // The keyfile in a folder D, and a symlink L to D beside it.
    ASSERT_TRUE(QDir(dir.path()).mkdir("D"));
    // On Unix QFile::link makes a symbolic link, so L/vmr.dat names the same file as D/vmr.dat.
    ASSERT_TRUE(QFile::link(dir.filePath("D"), dir.filePath("L")));
    const QString keyfile = dir.filePath("D/vmr.dat");
    struct Case {
        const char* what;
        bool keyfileThere;
        QString chosen;
    };
    const Case cases[] = {
        {"through the symlinked folder", true, dir.filePath("L/vmr.dat")},
        {"through the symlinked folder, no keyfile yet", false, dir.filePath("L/vmr.dat")},
        {"with a dot and a doubled slash", true, dir.filePath("D/./") + "/vmr.dat"},
        {"a symlink to the file itself", true, dir.filePath("alias.dat")},
        {"a hard link to the file", true, dir.filePath("hard.dat")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a clean folder, so links from an earlier case cannot leak into the
        // next.
        QFile::remove(keyfile);
        QFile::remove(dir.filePath("alias.dat"));
        QFile::remove(dir.filePath("hard.dat"));
        if (c.keyfileThere) {
            writeFile(keyfile, "the only keyfile");
            ASSERT_TRUE(QFile::link(keyfile, dir.filePath("alias.dat")));
            // POSIX link() makes a second directory entry for the same file and returns 0 on
            // success.
            ASSERT_EQ(::link(QFile::encodeName(keyfile).constData(),
                             QFile::encodeName(dir.filePath("hard.dat")).constData()),
                      0);
        }
        main->strStoredKeysFile = keyfile;
        main->blnKeyListNotStored = false;
        desk.shown.clear();
        desk.fileNames = {c.chosen};
        desk.answers = {MsgAnswer::Yes, MsgAnswer::Yes}; // were the copy and the deletion asked
        inDialog([](frmSpecifyKeyfilePath& w) { w.cmdChangeKFP->click(); });

        // Every spelling must be seen as the current path, with only the information message
        // shown. The stored path keeps its original spelling, and the only copy of the keyfile is
        // neither copied over nor deleted.
        ASSERT_EQ(desk.shown.size(), 1u);
        expectShown(0, GetText(360), MsgIcon::Information, MsgButtons::Ok, GetText(361));
        EXPECT_EQ(main->strStoredKeysFile, keyfile);
        EXPECT_FALSE(main->blnKeyListNotStored);
        if (c.keyfileThere) {
            EXPECT_EQ(fileBytes(keyfile), "the only keyfile");
        }
    }
}

TEST_F(KeyfilePath, TheOldKeyfileStaysWhenTheCopyDoesNotReadBackTheSame)
{
    const QString old = main->strStoredKeysFile;
    writeFile(old, "keyfile bytes");
    const QString moved = dir.filePath("moved.dat");
    desk.fileNames = {moved};
    desk.answers = {MsgAnswer::Yes, MsgAnswer::Yes};
    // While the user is asked about the deletion, the copy changes (another program, a
    // failing disk).
    desk.whileShown = [&](const ShownMessage& m) {
        if (m.title == GetText(369))
            writeFile(moved, "keyfile bytez");
    };
    inDialog([](frmSpecifyKeyfilePath& w) { w.cmdChangeKFP->click(); });

    // The messages are the copy question, the deletion question and a warning that names the old
    // file, which is kept. The path still switches to the copy.
    ASSERT_EQ(desk.shown.size(), 3u);
    expectShown(2, GetText(413) + CrLf + old, MsgIcon::Exclamation, MsgButtons::Ok, GetText(13));
    EXPECT_EQ(fileBytes(old), "keyfile bytes");
    EXPECT_EQ(main->strStoredKeysFile, moved);
    EXPECT_TRUE(main->blnKeyListNotStored);
}

TEST_F(KeyfilePath, APathWithAControlCharacterIsRefusedWhenChosen)
{
    const QString old = main->strStoredKeysFile;
    // The newline folder really exists, so that case cannot fail as a missing folder and must be
    // refused for its control character.
    ASSERT_TRUE(QDir(dir.path()).mkdir("two\nlines"));
    const struct {
        QString chosen;
        QString named;
    } cases[] = {
        {dir.filePath("tab\there.dat"), "U+0009"},
        {dir.filePath("two\nlines/vmr.dat"), "U+000A"},
        {dir.filePath("bell\x07.dat"), "U+0007"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named.toStdString());
        desk.shown.clear();
        desk.fileNames = {c.chosen};
        inDialog([](frmSpecifyKeyfilePath& w) { w.cmdChangeKFP->click(); });
        ASSERT_EQ(desk.shown.size(), 1u);
        // The warning is formatted with the chosen path and the U+ code of the offending
        // character.
        expectShown(0, GetText(412).arg(c.chosen, c.named), MsgIcon::Exclamation, MsgButtons::Ok,
                    GetText(13));
        EXPECT_EQ(main->strStoredKeysFile, old);
        EXPECT_FALSE(main->blnKeyListNotStored);
        EXPECT_EQ(parametersLine1(), "\"" + old + "\"");
    }
}

TEST_F(KeyfilePath, ShownOnceBeforeTheFirstStoreOrFetch)
{
    main->blnKeyfilePathShown = false;
    // The first call shows the location dialog because it has not been shown yet. Each call then
    // reports the missing keyfile, and the second report is checked below.
    main->cmdDecryptStoredKeys_Click(); // no keyfile: tells so and stops
    main->cmdDecryptStoredKeys_Click();
    EXPECT_EQ(std::count(desk.modalShown.begin(), desk.modalShown.end(), "frmSpecifyKeyfilePath"),
              1);
    ASSERT_EQ(desk.shown.size(), 2u);
    expectShown(1, GetText(353) + CrLf + main->strStoredKeysFile + CrLf + GetText(354),
                MsgIcon::Information, MsgButtons::Ok, GetText(355));
    // After the report, focus goes to the add-key button.
    EXPECT_EQ(main->focusWidget(), main->cmdAddKey);
}

} // namespace
