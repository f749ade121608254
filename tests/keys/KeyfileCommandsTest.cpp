/*
 * Drives the main window's keyfile commands end to end on the scripted desktop: storing the key
 * list under a master key, fetching it back, and the questions, prompts and messages around both.
 * Each test first queues replies in desk.answers and desk.modalActions, in the order the window
 * asks. It then calls a command's click handler and checks desk.shown, the list, the flags and the
 * file bytes. Results are compared with direct calls into the cipher library made with the
 * extended reduced master key. The later tests cover faults: an oversized file, a failed rename,
 * entries outside Windows-1252, foreign plaintexts, and a child process that runs out of memory
 * while reading.
 */
#include "KeyWindowFixture.h"

#include "crypt/CryptData.h"
#include "crypt/MessageBuffers.h"
#include "keys/KeyRules.h"
#include "keys/KeyfileCrypt.h"
#include "keys/KeyfileText.h"
#include "outside/Vmr.h"
#include "support/AtomicFileFaults.h"
#include "support/StrProc.h"
#include "ui/KeyWindows.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>

#include <sys/resource.h>
#include <unistd.h>

namespace {

class KeyfileCommands : public KeyWindowTest {
protected:
    // Three entries: one with a target and date, one with no target and non-ASCII key characters,
    // and one with empty date marks. Their day values are positive, negative and zero.
    const std::vector<ListEntry> three = {
        {"ann@example.org \u00ab2026-01-01\u00bb abcd efgh ijkl mnop", 2461042},
        {"\u00ab2026-02-02\u00bb \u00e9t\u00e9 \u20ac\u20ac\u20ac\u20ac qrst uvwx yz", -5},
        {"bob \u00ab\u00bb 1234 5678 9012 3456", 0}};

    // Stores the list under key, answering Yes to any overwrite question and typing the
    // key again when asked.
    void store(const QString& key, bool erase = false)
    {
        // An existing keyfile brings two overwrite questions before any key prompt, and both are
        // answered Yes.
        if (QFile::exists(main->strStoredKeysFile))
            desk.answers.insert(desk.answers.end(), {MsgAnswer::Yes, MsgAnswer::Yes});
        // Two key answers are queued because a new master key is asked twice.
        answerMasterKeyToStore(key, erase);
        main->cmdEncryptStoredKeys_Click();
        // Under a key already used for storing or fetching only one prompt opens, so the unused
        // second answer is dropped here.
        desk.modalActions.clear();
    }

    // The cipher library's own ciphertext of a plaintext under a typed master key.
    QByteArray libraryCiphertext(const QByteArray& plaintext, const QString& typed)
    {
        // The library takes the 64-character extended reduced key as single bytes.
        const QByteArray key = ExtendedReducedKey(typed).view().toLatin1();
        QByteArray in = plaintext;
        // The output area has a fixed size. Only a positive result counts as output, so a failure
        // returns an empty array, which the wrong-key check relies on.
        QByteArray out(153600, '\0');
        // The library is given the key and the input size before the encrypting call.
        Vmr::oi(reinterpret_cast<const uint8_t*>(key.constData()), 1, int32_t(in.size()));
        const int32_t r = Vmr::eb(reinterpret_cast<uint8_t*>(in.data()), int32_t(in.size()),
                                  reinterpret_cast<uint8_t*>(out.data()), int32_t(out.size()));
        return r > 0 ? out.left(r) : QByteArray();
    }

    // What the cipher library itself makes of a keyfile under a typed master key.
    QByteArray libraryPlaintext(const QByteArray& file, const QString& typed)
    {
        const QByteArray key = ExtendedReducedKey(typed).view().toLatin1();
        QByteArray in = file;
        QByteArray out(153600, '\0');
        // The same preparing call comes before decryption.
        Vmr::oi(reinterpret_cast<const uint8_t*>(key.constData()), 1, int32_t(in.size()));
        const int32_t r = Vmr::db(reinterpret_cast<uint8_t*>(in.data()), int32_t(in.size()),
                                  reinterpret_cast<uint8_t*>(out.data()), int32_t(out.size()));
        return r > 0 ? out.left(r) : QByteArray();
    }
};

TEST_F(KeyfileCommands, StoreThenFetchGivesTheSameListWithNothingSelected)
{
    setList(three, 1);
    // The flag is set by hand so the test can see the store clear it.
    main->blnKeyListNotStored = true;
    store(MasterKey);
    ASSERT_EQ(desk.shown.size(), 1u);
    expectShown(0, " 3 " + GetText(69), MsgIcon::None, MsgButtons::Ok,
                title(main->cmdEncryptStoredKeys));
    EXPECT_FALSE(main->blnKeyListNotStored);
    // The stored keyfile is readable and writable by its owner only.
    EXPECT_EQ(fileMode(main->strStoredKeysFile), 0600);

    // The keyfile is exactly the library's ciphertext of the list plaintext.
    const QByteArray file = fileBytes(main->strStoredKeysFile);
    // Byte-for-byte equality with an independent library call means the stored bytes depend only
    // on the key and the plaintext.
    EXPECT_EQ(file, libraryCiphertext(KeyListPlaintext(three), MasterKey));
    EXPECT_EQ(libraryPlaintext(file, MasterKey), KeyListPlaintext(three));
    // Under a different master key the library gives no plaintext at all.
    EXPECT_EQ(libraryPlaintext(file, "a different master key"), QByteArray());

    setList({});
    desk.shown.clear();
    // The fetch must undo each of these: the flag, the hide/show button text and the disabled
    // list.
    main->blnKeyListNotStored = true;
    main->cmdKeylistHideShow->setText(GetText(35));
    main->cboKeys->setEnabled(false);
    answerKey(MasterKey);
    main->cmdDecryptStoredKeys_Click();
    EXPECT_EQ(list(), three);
    // Although an entry was selected when the list was stored, a fetched list has nothing
    // selected.
    EXPECT_EQ(main->cboKeys->currentIndex(), -1);
    EXPECT_TRUE(main->cboKeys->isEnabled());
    EXPECT_EQ(main->cmdKeylistHideShow->text(), GetText(34));
    EXPECT_EQ(main->lblNumKeysSpecified->text(), InsertCount(GetText(33), 3));
    EXPECT_FALSE(main->blnKeyListNotStored);
    EXPECT_EQ(main->focusWidget(), main->cboKeys);
    ASSERT_EQ(desk.shown.size(), 1u);
    expectShown(0, " 3 " + GetText(74) + CrLf + CrLf + GetText(371), MsgIcon::None, MsgButtons::Ok,
                title(main->cmdEncryptStoredKeys));
}

TEST_F(KeyfileCommands, OneEntryIsCountedWithItsOwnTexts)
{
    // The doubled ampersand is a literal & in the button text. title() replaces it with
    // GetText(99) to build the expected message title.
    main->cmdEncryptStoredKeys->setText("Encrypt keys && store");
    setList({three[0]});
    store(MasterKey);
    setList({});
    answerKey(MasterKey);
    main->cmdDecryptStoredKeys_Click();
    ASSERT_EQ(desk.shown.size(), 2u);
    const QString t = "Encrypt keys " + GetText(99) + " store";
    // A single entry gets texts 68 and 73 with no leading count.
    expectShown(0, GetText(68), MsgIcon::None, MsgButtons::Ok, t);
    expectShown(1, GetText(73) + CrLf + CrLf + GetText(371), MsgIcon::None, MsgButtons::Ok, t);
}

TEST_F(KeyfileCommands, WrongMasterKeyLeavesTheListAsItWas)
{
    setList(three);
    store(MasterKey);
    // What the library says of the keyfile under the wrong key decides the text.
    const QString wrongKey = "not the master key at all";
    QByteArray ignored;
    // The keyfile is decrypted through CryptData with the wrong key, with the last argument false,
    // whereas true makes the ciphertexts further down. The failure code it returns decides the
    // expected reason text.
    const int32_t code = CryptData(main->buffers.MessageWorkBuffer,
                                   fileBytes(main->strStoredKeysFile), ignored,
                                   ExtendedReducedKey(wrongKey).borrowed(), false);
    ASSERT_LT(code, 0);
    // Codes -6 to -9 map to texts 75 to 78 and any other code to 79, the same mapping
    // KeyfileErrorText is checked against at the end.
    const std::map<int32_t, int> codeText = {{-6, 75}, {-7, 76}, {-8, 77}, {-9, 78}};
    const int reason = codeText.count(code) ? codeText.at(code) : 79;
    const std::vector<ListEntry> current = {three[2], three[0]};
    setList(current, 1);
    desk.shown.clear();
    // The one Yes answers the question about replacing the current list, which is expected first
    // with the keyfile path.
    desk.answers = {MsgAnswer::Yes};
    answerKey(wrongKey);
    main->cmdDecryptStoredKeys_Click();
    // After the failed fetch, both the current list and its selected index are unchanged.
    EXPECT_EQ(list(), current);
    EXPECT_EQ(main->cboKeys->currentIndex(), 1);
    ASSERT_EQ(desk.shown.size(), 2u);
    expectShown(0, GetText(70) + CrLf + main->strStoredKeysFile + CrLf + GetText(67), MsgIcon::None,
                MsgButtons::YesNo, title(main->cmdDecryptStoredKeys));
    expectShown(1, GetText(71) + "  " + GetText(reason) + CrLf + GetText(72), MsgIcon::Exclamation,
                MsgButtons::Ok, GetText(13));
}

// The user types into the next key dialog as at the keyboard; what the box held and how
// much of it was selected when it opened are kept.
struct TypedPrompt {
    // The key box text, selection length and key-length label as they were when the dialog opened.
    QString prefill;
    int selected = -1;
    QString lengthShown;
};

// The queued action captures prompts by reference, so the vector must outlive the command that
// opens the dialog. QTest::keyClicks types as key presses, so a fully selected prefill is replaced
// rather than appended to.
void typeKey(ScriptedDesktop& desk, std::vector<TypedPrompt>& prompts, const QString& typed)
{
    desk.modalActions.push_back([&prompts, typed](QDialog& d) {
        auto& k = dynamic_cast<frmKeyboardWithDisplay&>(d);
        prompts.push_back({k.txbKey->text(), k.txbKey->selectionLength(), k.lblKeyLength->text()});
        QTest::keyClicks(k.txbKey, typed);
        k.cmdYes->click();
        return 1;
    });
}

TEST_F(KeyfileCommands, ARejectedMasterKeyIsNeverOfferedAgain)
{
    setList(three);
    store(MasterKey);
    std::vector<TypedPrompt> prompts;
    const QString wrongKey = "not the master key at all";

    // Offered again after it opened the keyfile, selected whole: typing replaces it.
    setList({});
    typeKey(desk, prompts, wrongKey);
    main->cmdDecryptStoredKeys_Click();
    ASSERT_EQ(prompts.size(), 1u);
    // The master key held since the store is offered, fully selected, with its length shown.
    EXPECT_EQ(prompts[0].prefill, MasterKey);
    EXPECT_EQ(prompts[0].selected, MasterKey.size());
    EXPECT_EQ(prompts[0].lengthShown, InsertCount(GetText(511), MasterKey.size()));
    EXPECT_TRUE(list().empty()); // the typed key replaced the offered one, and was wrong

    // The wrong key is not offered: the right one typed next opens the keyfile.
    typeKey(desk, prompts, MasterKey);
    main->cmdDecryptStoredKeys_Click();
    ASSERT_EQ(prompts.size(), 2u);
    // After the wrong key failed, neither it nor the earlier key is offered, so the box and its
    // length label start empty.
    EXPECT_EQ(prompts[1].prefill, "");
    EXPECT_EQ(prompts[1].lengthShown, "");
    EXPECT_EQ(list(), three);

    // Two differing keys when storing under a new one: the next prompt starts empty.
    desk.shown.clear();
    // Two Yes replies answer the two overwrite questions before the prompts.
    desk.answers = {MsgAnswer::Yes, MsgAnswer::Yes};
    typeKey(desk, prompts, "first new master key");
    typeKey(desk, prompts, "first new master kez");
    main->cmdEncryptStoredKeys_Click();
    ASSERT_FALSE(desk.shown.empty());
    EXPECT_EQ(desk.shown.back().text, GetText(431));
    desk.answers = {MsgAnswer::Yes, MsgAnswer::Yes};
    typeKey(desk, prompts, "first new master key");
    typeKey(desk, prompts, "first new master key");
    main->cmdEncryptStoredKeys_Click();
    // Of the six prompts, the first of the first new-key store still offers the key that last
    // opened the keyfile. After the mismatch, both prompts of the next store start empty.
    ASSERT_EQ(prompts.size(), 6u);
    EXPECT_EQ(prompts[2].prefill, MasterKey);
    EXPECT_EQ(prompts[4].prefill, "");
    EXPECT_EQ(prompts[5].prefill, "");
    EXPECT_EQ(libraryPlaintext(fileBytes(main->strStoredKeysFile), "first new master key"),
              KeyListPlaintext(three));
}

TEST_F(KeyfileCommands, AFileFarLargerThanAnyKeyfileIsNotRead)
{
    setList(three, 1);
    QFile file(main->strStoredKeysFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A sparse file one byte over MaxKeyfileSize takes no disk space but is still refused before
    // reading.
    ASSERT_TRUE(file.resize(MaxKeyfileSize + 1)); // sparse: no disk needed
    file.close();
    desk.answers = {MsgAnswer::Yes};
    answerKey(MasterKey);
    main->cmdDecryptStoredKeys_Click();
    ASSERT_EQ(desk.shown.size(), 2u);
    // The size message takes the path and 16 as its arguments, and the list is left as it was.
    expectShown(1, GetText(411).arg(main->strStoredKeysFile).arg(16), MsgIcon::Exclamation,
                MsgButtons::Ok, GetText(13));
    EXPECT_EQ(list(), three);

    // At the limit it is read, and the cipher tells what it is.
    ASSERT_TRUE(file.resize(MaxKeyfileSize));
    QByteArray content;
    // An empty result means no error, and the whole file at exactly the limit is read.
    EXPECT_EQ(ReadKeyfileBytes(main->strStoredKeysFile, content), QString());
    EXPECT_EQ(content.size(), MaxKeyfileSize);
}

TEST_F(KeyfileCommands, EitherOverwriteQuestionAnsweredNoLeavesTheFileUntouched)
{
    setList(three);
    store(MasterKey);
    const QByteArray before = fileBytes(main->strStoredKeysFile);
    const QString overwrite = GetText(65) + CrLf + main->strStoredKeysFile + " " + GetText(66)
                              + CrLf + CrLf + GetText(67);
    // In the first pass the first overwrite question is answered No. In the second the first is
    // answered Yes and the follow-up question, text 352, is answered No.
    for (int noAt = 0; noAt < 2; ++noAt) {
        desk.shown.clear();
        desk.modalShown.clear();
        desk.answers = noAt == 0 ? std::deque{MsgAnswer::No}
                                 : std::deque{MsgAnswer::Yes, MsgAnswer::No};
        main->blnKeyListNotStored = true;
        main->cmdEncryptStoredKeys_Click();
        ASSERT_EQ(desk.shown.size(), size_t(noAt + 1));
        expectShown(0, overwrite, MsgIcon::None, MsgButtons::YesNo,
                    title(main->cmdEncryptStoredKeys));
        if (noAt == 1)
            expectShown(1, GetText(352), MsgIcon::None, MsgButtons::YesNo,
                        title(main->cmdEncryptStoredKeys));
        // Declining either question ends the store before any key dialog opens and leaves the file
        // and the flag untouched.
        EXPECT_TRUE(desk.modalShown.empty());
        EXPECT_EQ(fileBytes(main->strStoredKeysFile), before);
        EXPECT_TRUE(main->blnKeyListNotStored);
    }
}

TEST_F(KeyfileCommands, ANewOrChangedMasterKeyIsAskedTwice)
{
    setList(three);
    // Each prompt: what the dialog says above the key box, and whether the key is hidden.
    std::vector<std::pair<QString, bool>> prompts;
    // Each prompt records the text above the key box and whether the key is hidden.
    auto typeKey = [&](const QString& key) {
        desk.modalActions.push_back([&prompts, key](QDialog& d) {
            auto& k = dynamic_cast<frmKeyboardWithDisplay&>(d);
            prompts.emplace_back(k.lblTarget->text(), k.txbKey->echoMode() == QLineEdit::Password);
            k.txbKey->setText(key);
            k.cmdYes->click();
            return 1;
        });
    };

    // A typo in the second prompt stores nothing and says why.
    typeKey(MasterKey);
    typeKey(MasterKey + "x");
    main->cmdEncryptStoredKeys_Click();
    ASSERT_EQ(desk.shown.size(), 1u);
    // Two different keys store nothing and show message 431.
    expectShown(0, GetText(431), MsgIcon::Exclamation, MsgButtons::Ok, GetText(13));
    EXPECT_FALSE(QFile::exists(main->strStoredKeysFile));
    const std::vector<std::pair<QString, bool>> firstAndRepeat = {{GetText(125), true},
                                                                  {GetText(430), true}};
    EXPECT_EQ(prompts, firstAndRepeat);

    // Cancelling the second prompt stores nothing and says nothing.
    desk.shown.clear();
    typeKey(MasterKey);
    cancelKey();
    main->cmdEncryptStoredKeys_Click();
    EXPECT_TRUE(desk.shown.empty());
    EXPECT_FALSE(QFile::exists(main->strStoredKeysFile));

    // The same key twice (case and spaces do not count) stores the list.
    typeKey(MasterKey);
    // The repeat is compared in reduced form, so an upper-cased, blank-free spelling matches.
    typeKey(MasterKey.toUpper().remove(u' '));
    main->cmdEncryptStoredKeys_Click();
    EXPECT_EQ(libraryPlaintext(fileBytes(main->strStoredKeysFile), MasterKey),
              KeyListPlaintext(three));
    // Both queued prompts were used, which shows the key was asked twice.
    EXPECT_TRUE(desk.modalActions.empty());

    // Under the key it was stored or fetched with, the list is stored after one prompt;
    // under another key it is asked twice again.
    const struct {
        bool fetchFirst;
        QString key;
        size_t prompts;
    } cases[] = {
        {false, MasterKey, 1},
        {true, MasterKey, 1},
        {false, "another master key 12345", 2},
    };
    // Storing again under the key last stored or fetched with needs one prompt, while another key
    // needs two. The second queued answer is cleared when it was not used.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        if (c.fetchFirst) {
            // The Yes answers the replace question, since the list is not empty when fetching.
            desk.answers.push_back(MsgAnswer::Yes);
            answerKey(MasterKey);
            main->cmdDecryptStoredKeys_Click();
        }
        prompts.clear();
        desk.answers.insert(desk.answers.end(), {MsgAnswer::Yes, MsgAnswer::Yes});
        typeKey(c.key);
        typeKey(c.key);
        main->cmdEncryptStoredKeys_Click();
        EXPECT_EQ(prompts.size(), c.prompts);
        EXPECT_EQ(libraryPlaintext(fileBytes(main->strStoredKeysFile), c.key),
                  KeyListPlaintext(three));
        desk.modalActions.clear();
    }
}

TEST_F(KeyfileCommands, FetchIntoANonEmptyListAsksFirst)
{
    setList(three);
    store(MasterKey);
    const QByteArray before = fileBytes(main->strStoredKeysFile);
    setList({three[1]}, 0);
    desk.shown.clear();
    desk.modalShown.clear();
    // Answering No to the replace question keeps the list and the file, and no key dialog opens.
    desk.answers = {MsgAnswer::No};
    main->cmdDecryptStoredKeys_Click();
    EXPECT_EQ(desk.shown.size(), 1u);
    EXPECT_EQ(list(), std::vector<ListEntry>{three[1]});
    EXPECT_EQ(fileBytes(main->strStoredKeysFile), before);
    EXPECT_TRUE(desk.modalShown.empty());
}

TEST_F(KeyfileCommands, TheMasterKeyIsOfferedAgainUntilTheUserErasesIt)
{
    setList(three);
    store(MasterKey, false);
    // Storing without the erase tick keeps the typed master key for the next prompt, though the
    // key box itself is cleared.
    EXPECT_EQ(keyFrom().strMasterKeyAsInput, MasterKey);
    EXPECT_EQ(keyboard().txbKey->text(), ""); // the box is cleared after each use
    store(MasterKey, true);
    EXPECT_EQ(keyFrom().strMasterKeyAsInput, "");
    answerKey(MasterKey);
    desk.answers = {MsgAnswer::Yes};
    main->cmdDecryptStoredKeys_Click();
    // The first store asks twice with empty boxes. The second store, under the same key, asks once
    // and offers it. The fetch after the erase tick starts empty.
    ASSERT_EQ(prefills.size(), 4u); // the first store asks twice, the second box starts empty
    EXPECT_EQ(prefills[0], "");
    EXPECT_EQ(prefills[1], "");
    EXPECT_EQ(prefills[2], MasterKey);
    EXPECT_EQ(prefills[3], "");
    EXPECT_EQ(list(), three);

    // Leaving the dialog without a key still honours the erase tick.
    cancelKey(true);
    desk.answers = {MsgAnswer::Yes};
    main->cmdDecryptStoredKeys_Click();
    EXPECT_EQ(keyFrom().strMasterKeyAsInput, "");
    EXPECT_EQ(list(), three);
}

TEST_F(KeyfileCommands, AFailedWriteKeepsTheOldKeyfileAndTheNotStoredFlag)
{
    setList(three);
    store(MasterKey);
    const QByteArray before = fileBytes(main->strStoredKeysFile);
    setList({three[0]});
    main->blnKeyListNotStored = true;
    desk.shown.clear();
    // The rename that would replace the keyfile fails as if the disk were full.
    setAtomicFileFaults({.rename = [](const char*, const char*) {
        errno = ENOSPC;
        return -1;
    }});
    store(MasterKey);
    setAtomicFileFaults({});
    EXPECT_EQ(fileBytes(main->strStoredKeysFile), before);
    EXPECT_TRUE(main->blnKeyListNotStored);
    ASSERT_EQ(desk.shown.size(), 4u); // two questions, the count, the failure
    EXPECT_FALSE(desk.shown[3].text.isEmpty());
    expectShown(3, desk.shown[3].text, MsgIcon::Exclamation, MsgButtons::Ok, GetText(13));
    // Only the old keyfile remains in the folder, hidden files included, so nothing written toward
    // the failed replacement is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"vmr.dat"});
}

TEST_F(KeyfileCommands, NothingToStoreOrNothingToFetch)
{
    // With an empty list the store stops at message 63, titled with text 64, and moves focus to
    // the add-key button.
    main->cmdEncryptStoredKeys_Click();
    ASSERT_EQ(desk.shown.size(), 1u);
    expectShown(0, GetText(63), MsgIcon::Exclamation, MsgButtons::Ok, GetText(64));
    EXPECT_EQ(main->focusWidget(), main->cmdAddKey);
    EXPECT_FALSE(QFile::exists(main->strStoredKeysFile));
}

TEST_F(KeyfileCommands, AListTooLargeForTheCipherIsNotWritten)
{
    // Text that does not compress: the list is larger than the cipher's output area.
    std::vector<ListEntry> huge;
    // A linear congruential sequence picks characters from the ninety starting at '!'. The &
    // characters are removed, so the rest are counted as written.
    uint32_t seed = 12345;
    for (int i = 0; i < 2000; ++i) {
        QString key;
        for (int k = 0; k < 120; ++k) {
            seed = seed * 1103515245u + 12345u;
            key += QChar(u'!' + (seed >> 16) % 90);
        }
        huge.push_back({key.remove(u'&'), i});
    }
    setList(huge);
    store(MasterKey);
    ASSERT_EQ(desk.shown.size(), 1u);
    // The refusal shows text 76, the same text KeyfileErrorText gives for library code -7.
    expectShown(0, GetText(76), MsgIcon::Exclamation, MsgButtons::Ok, GetText(13));
    EXPECT_FALSE(QFile::exists(main->strStoredKeysFile));
}

TEST_F(KeyfileCommands, AnEntryOutsideWindows1252IsRefusedRatherThanAltered)
{
    // The check mark lies outside Windows-1252.
    const ListEntry odd{QString::fromUtf16(u"ann \u00ab\u00bb abcd efgh ijkl mnop \u2713"), 1};
    setList({three[0], odd});
    store(MasterKey);
    ASSERT_EQ(desk.shown.size(), 1u);
    // The message names the offending character and then shows the whole entry on the next line.
    expectShown(0, GetText(400).arg(QString::fromUtf16(u"\u2713")) + CrLf + odd.text,
                MsgIcon::Exclamation, MsgButtons::Ok, GetText(13));
    EXPECT_FALSE(QFile::exists(main->strStoredKeysFile));
}

TEST_F(KeyfileCommands, AForeignPlaintextStopsAtItsFirstIncompleteRecord)
{
    for (const QByteArray& plaintext :
         {QByteArray("a foreign text without any tab"), QByteArray("one\t1\ttwo\t")}) {
        QByteArray cipher;
        ASSERT_GT(CryptData(main->buffers.MessageWorkBuffer, plaintext, cipher,
                            ExtendedReducedKey(MasterKey).borrowed(), true),
                  0);
        QFile f(main->strStoredKeysFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cipher);
        f.close();
        setList({});
        desk.shown.clear();
        answerKey(MasterKey);
        main->cmdDecryptStoredKeys_Click();
        EXPECT_EQ(list(), ParseKeyListPlaintext(plaintext));
        ASSERT_EQ(desk.shown.size(), 2u);
        expectShown(1, GetText(402), MsgIcon::Exclamation, MsgButtons::Ok, GetText(13));
    }
    // After the loop, the list holds the one complete record from the second plaintext.
    EXPECT_EQ(list(), std::vector<ListEntry>({{"one", 1}}));
}

TEST_F(KeyfileCommands, StartUpWithAKeyfileAsksForTheMasterKeyAfterShowingItsLocation)
{
    // Each start-up replaces the window and stubs InitCipherLibrary, so Form_Load runs without
    // loading the library.
    auto startUp = [this] {
        main.reset(); // one main window at a time
        main = std::make_unique<frmMain>();
        main->InitCipherLibrary = [] { return 1; }; // the test program holds the library ready
        return main->Form_Load();
    };
    ASSERT_TRUE(startUp()); // first run: no keyfile yet, nothing asked
    EXPECT_TRUE(desk.modalShown.empty());
    const QString keyfile = main->strStoredKeysFile;
    setList(three);
    // Returning 0 leaves the keyfile location dialog without a change.
    auto keepLocation = [](QDialog&) { return 0; }; // the location dialog comes first, once
    desk.modalActions.push_back(keepLocation);
    answerMasterKeyToStore(MasterKey); // a new keyfile: the key is asked twice
    main->cmdEncryptStoredKeys_Click();
    // The first store after start-up shows the location dialog once, then asks for the new key
    // twice.
    ASSERT_EQ(desk.modalShown,
              (std::vector<QString>{"frmSpecifyKeyfilePath", "frmKeyboardWithDisplay",
                                    "frmKeyboardWithDisplay"}));

    desk.modalShown.clear();
    desk.modalActions.push_back(keepLocation);
    answerKey(MasterKey);
    ASSERT_TRUE(startUp());
    // On the next start-up the existing keyfile brings the location dialog and a single key
    // prompt, and the list is loaded as stored.
    EXPECT_EQ(desk.modalShown,
              (std::vector<QString>{"frmSpecifyKeyfilePath", "frmKeyboardWithDisplay"}));
    EXPECT_EQ(main->strStoredKeysFile, keyfile);
    EXPECT_EQ(list(), three);
    EXPECT_FALSE(main->blnKeyListNotStored);
    // The path was set by start-up instead of the fixture, so the keyfile is removed here.
    QFile::remove(keyfile);
}

TEST_F(KeyfileCommands, NoListPlaintextStaysInTheWorkBuffer)
{
    setList(three);
    store(MasterKey);
    // After storing, every byte of the work buffer is zero, and the same holds after fetching.
    EXPECT_EQ(main->buffers.MessageWorkBuffer.count('\0'), main->buffers.MessageWorkBuffer.size());
    setList({});
    answerKey(MasterKey);
    main->cmdDecryptStoredKeys_Click();
    ASSERT_EQ(list(), three);
    EXPECT_EQ(main->buffers.MessageWorkBuffer.count('\0'), main->buffers.MessageWorkBuffer.size());
    EXPECT_EQ(keyboard().txbKey->text(), "");
}

TEST_F(KeyfileCommands, AnEntryWithoutAKeyIsRefusedWhenUsed)
{
    // Only a foreign keyfile makes such entries: store one through the library directly.
    QByteArray cipher;
    // The literal is split after \xab because hex escapes take every following hex digit, and 2026
    // would otherwise join the escape. The marks are single Windows-1252 bytes, and the entry has
    // no key after them.
    ASSERT_GT(CryptData(main->buffers.MessageWorkBuffer,
                        "ann \xab"
                        "2026-01-01\xbb\t2461042\t",
                        cipher, ExtendedReducedKey(MasterKey).borrowed(), true),
              0);
    QFile f(main->strStoredKeysFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(cipher);
    f.close();
    answerKey(MasterKey);
    main->cmdDecryptStoredKeys_Click();
    ASSERT_EQ(main->cboKeys->count(), 1);
    main->cboKeys->setCurrentIndex(0);
    main->txbText->setPlainText("hello");
    desk.shown.clear();
    main->cmdEncryptMessage_Click();
    ASSERT_EQ(desk.shown.size(), 1u);
    // Using the keyless entry to encrypt shows message 401 and puts nothing on the clipboard.
    expectShown(0, GetText(401), MsgIcon::Exclamation, MsgButtons::Ok, GetText(13));
    EXPECT_TRUE(desk.clipboard.isEmpty());
}

TEST_F(KeyfileCommands, QuitWithUnsavedChangesStoresOnYesAndASecondQuitEnds)
{
    setList(three);
    main->blnKeyListNotStored = true;
    desk.answers = {MsgAnswer::Yes};
    answerMasterKeyToStore(MasterKey);
    // Yes to the quit question stores the list, with both key prompts answered, and the program
    // keeps running.
    main->cmdQuit_Click();
    EXPECT_FALSE(desk.ended);
    EXPECT_FALSE(main->blnKeyListNotStored);
    EXPECT_EQ(libraryPlaintext(fileBytes(main->strStoredKeysFile), MasterKey),
              KeyListPlaintext(three));
    expectShown(0, GetText(89) + CrLf + GetText(90), MsgIcon::None, MsgButtons::YesNoCancel,
                WithoutMnemonic(main->cmdQuit->text()));

    const size_t asked = desk.shown.size();
    // With nothing left unstored, the second quit ends without asking.
    main->cmdQuit_Click();
    EXPECT_TRUE(desk.ended);
    EXPECT_EQ(desk.shown.size(), asked);
}

// What the user does after a store of A and B; the flag must say whether the list still
// differs from the keyfile, whatever an undo took back.
TEST_F(KeyfileCommands, AnUndoLeavesTheListMarkedWhileAnyOtherChangeSinceTheLastStoreOrFetchRemains)
{
    // After each store, the steps are run in order on a list of two entries.
    enum Step { AddC, DeleteA, DeleteB, DeleteC, Undo, Store, Fetch, ChangePath };
    const std::vector<ListEntry> ab = {three[0], three[2]};
    const QString c = "c \u00ab2026-03-03\u00bb cccc dddd eeee ffff";
    struct Case {
        const char* what;
        std::vector<Step> steps;
        bool notStored;
    };
    const Case cases[] = {
        {"add, delete, undo", {AddC, DeleteB, Undo}, true},
        {"delete, add, undo", {DeleteB, AddC, Undo}, true},
        {"an added key deleted and taken back", {AddC, DeleteC, Undo}, true},
        {"delete, undo", {DeleteB, Undo}, false},
        {"two deletions, two undos", {DeleteA, DeleteB, Undo, Undo}, false},
        {"a deletion stored, then taken back", {DeleteB, Store, Undo}, true},
        {"an addition stored, then delete and undo", {AddC, Store, DeleteB, Undo}, false},
        {"new keyfile path, delete, undo", {ChangePath, DeleteB, Undo}, true},
        {"new keyfile path stored, delete, undo", {ChangePath, Store, DeleteB, Undo}, false},
        {"fetched again, delete, undo", {AddC, Fetch, DeleteA, Undo}, false},
    };
    int run = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case gets its own keyfile, so its first store finds no file and asks no overwrite
        // questions.
        main->strStoredKeysFile = dir.filePath(QString("vmr%1.dat").arg(++run));
        setList(ab);
        store(MasterKey);
        ASSERT_FALSE(main->blnKeyListNotStored);
        auto select = [&](const QString& text) {
            main->cboKeys->setCurrentIndex(main->cboKeys->findText(text));
            ASSERT_GE(main->cboKeys->currentIndex(), 0);
        };
        for (Step step : k.steps) {
            switch (step) {
            case AddC:
                answerKey("cccc dddd eeee ffff", false, "c", "2026-03-03");
                main->cmdAddKey_Click();
                ASSERT_GE(main->cboKeys->findText(c), 0);
                break;
            case DeleteA:
                select(ab[0].text);
                main->cmdDeleteKeyShown_Click();
                break;
            case DeleteB:
                select(ab[1].text);
                main->cmdDeleteKeyShown_Click();
                break;
            case DeleteC:
                select(c);
                main->cmdDeleteKeyShown_Click();
                break;
            case Undo: main->cmdUndoLastDeletion_Click(); break;
            case Store: store(MasterKey); break;
            case Fetch:
                desk.answers.push_back(MsgAnswer::Yes);
                answerKey(MasterKey);
                main->cmdDecryptStoredKeys_Click();
                break;
            case ChangePath:
                desk.fileNames = {main->strStoredKeysFile + ".moved"};
                // Changing the path takes the queued file name, then a Yes and a No to the two
                // questions that follow.
                desk.answers.insert(desk.answers.end(), {MsgAnswer::Yes, MsgAnswer::No});
                keyfilePathWindow().cmdChangeKFP_Click();
                break;
            }
        }
        // Every queued answer was used, so each step asked exactly what the test expected.
        EXPECT_TRUE(desk.answers.empty());
        EXPECT_EQ(main->blnKeyListNotStored, k.notStored);

        // Quit asks to store exactly when something would otherwise be lost.
        desk.shown.clear();
        // Cancel at the quit question keeps the program running so the next case can reuse the
        // window.
        desk.answers = {MsgAnswer::Cancel};
        main->cmdQuit_Click();
        EXPECT_EQ(desk.shown.size(), k.notStored ? 1u : 0u);
        desk.answers.clear();
        desk.ended = false;
        // The deletion history is reset so an undo in one case cannot reach deletions from
        // another.
        InitUndoBuffer();
    }
}

} // namespace

namespace {

// Reads the keyfile with the address space kept just above what the process already uses;
// the exit code tells whether the reader reported running out of memory.
int ReadWithMemoryAlmostExhausted(const QString& path)
{
    // The first field of /proc/self/statm is the process's current size in pages.
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    // The limit is the current address space plus 4 MiB, less than the 12 MiB file needs.
    const rlim_t room = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + 4 * 1024 * 1024;
    const rlimit limit{room, room};
    // Exit code 2 means the limit could not be measured or set. Code 1 means the reader did not
    // report text 39 with empty content.
    if (pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0)
        return 2;
    QByteArray content;
    const QString result = ReadKeyfileBytes(path, content);
    return result == GetText(39) && content.isEmpty() ? 0 : 1;
}

// Running out of memory while reading is told as such, not an end of the program.
TEST(ReadKeyfileBytesDeathTest, RunningOutOfMemoryIsReported)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves address space of its own";
#endif
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("vmr.dat");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(12 * 1024 * 1024));
    file.close();
    // The threadsafe style runs the death test in a freshly started copy of the test program.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::_Exit ends the child without running destructors or exit handlers under the memory
    // limit. The empty pattern accepts any error output.
    EXPECT_EXIT(std::_Exit(ReadWithMemoryAlmostExhausted(path)), ::testing::ExitedWithCode(0), "");
}

TEST(KeyfileErrorText, EachLibraryCodeHasItsText)
{
    // Any code outside -6 to -9, zero included, gets text 79.
    const std::pair<int32_t, int> cases[] = {{-6, 75},  {-7, 76},  {-8, 77},   {-9, 78},
                                             {-21, 79}, {-29, 79}, {-107, 79}, {0, 79}};
    for (const auto& [code, text] : cases)
        EXPECT_EQ(KeyfileErrorText(code), GetText(text)) << code;
}

} // namespace
