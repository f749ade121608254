// Storing the key list while the device fails part-way: the keyfile before stays byte
// for byte and still opens under its master key, the user sees the writer's error, the
// list stays marked as not stored, and a later store works.
#include "FaultInjection.h"
#include "KeyWindowFixture.h"

#include "keys/KeyfileText.h"

class KeyfileWriteFaults : public KeyWindowTest {
protected:
    const std::vector<ListEntry> stored = {
        {"ann@example.org \u00ab2026-01-01\u00bb abcd efgh ijkl mnop", 2461042},
        {"bob \u00ab2026-02-02\u00bb qrst uvwx yzab cdef", 2461074}};

    void store()
    {
        if (QFile::exists(main->strStoredKeysFile))
            desk.answers.insert(desk.answers.end(), {MsgAnswer::Yes, MsgAnswer::Yes});
        answerMasterKeyToStore(MasterKey);
        main->cmdEncryptStoredKeys_Click();
        desk.modalActions.clear();
    }
    void fetch()
    {
        if (main->cboKeys->count() > 0)
            desk.answers.push_back(MsgAnswer::Yes);
        answerKey(MasterKey);
        main->cmdDecryptStoredKeys_Click();
    }
};

TEST_F(KeyfileWriteFaults, TheOldKeyfileStaysAndTheFailureIsShown)
{
    setList(stored);
    store();
    const QByteArray before = fileBytes(main->strStoredKeysFile);
    ASSERT_FALSE(before.isEmpty());
    const QStringList entriesBefore = folderEntries(dir.path());
    const std::vector<ListEntry> changed = {stored[1]};

    for (const WriteFault& fault : AllWriteFaults) {
        SCOPED_TRACE(fault.name);
        setList(changed);
        main->blnKeyListNotStored = true;
        desk.shown.clear();
        {
            FaultScope scope(fault.faults);
            store();
        }
        EXPECT_EQ(fileBytes(main->strStoredKeysFile), before);
        EXPECT_EQ(folderEntries(dir.path()), entriesBefore);
        EXPECT_TRUE(main->blnKeyListNotStored);
        ASSERT_FALSE(desk.shown.empty());
        expectShown(desk.shown.size() - 1, systemText(fault.err), MsgIcon::Exclamation,
                    MsgButtons::Ok, GetText(13));
        EXPECT_FALSE(desk.ended);
    }

    // The old keyfile still gives the old list.
    fetch();
    EXPECT_EQ(list(), stored);

    // And with the device working again, the changed list is stored.
    setList(changed);
    main->blnKeyListNotStored = true;
    store();
    EXPECT_FALSE(main->blnKeyListNotStored);
    fetch();
    EXPECT_EQ(list(), changed);
}
