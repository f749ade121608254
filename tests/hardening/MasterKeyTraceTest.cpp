// After storing and fetching the key list with "erase" ticked, nothing of the master
// key is left anywhere in this process; after encrypting and decrypting a message,
// nothing of its key or its text is left outside the widgets that show them. The tests
// type into the real windows, then read their own memory the way an attacker with
// /proc/PID/mem would.
#include "KeyWindowFixture.h"

#include "keys/KeyfileText.h"
#include "outside/DigestLib.h"
#include "support/Wipe.h"
#include "ui/KeyEntryBox.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// One mapping of its own for everything the test searches for, so the needles are
// never found in themselves; the scanner passes it by.
class NeedleArena {
public:
    static constexpr size_t Size = 1 << 16;
    NeedleArena()
        : base_(static_cast<char*>(
            mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)))
    {}
    ~NeedleArena() { munmap(base_, Size); }

    struct Needle {
        std::string what;
        const char* bytes;
        size_t size;
    };

    // Room for n bytes of a needle, described by what.
    char* add(const std::string& what, size_t n)
    {
        used_ = (used_ + 1) & ~size_t(1); // UTF-16 needles need even addresses
        char* p = base_ + used_;
        used_ += n;
        needles_.push_back({what, p, n});
        return p;
    }
    // A text as Latin-1 bytes and as UTF-16 code units.
    void addText(const std::string& what, const char* latin1, size_t n)
    {
        std::memcpy(add(what + " (Latin-1)", n), latin1, n);
        auto* utf16 = reinterpret_cast<char16_t*>(add(what + " (UTF-16)", 2 * n));
        for (size_t i = 0; i < n; ++i)
            utf16[i] = char16_t(uint8_t(latin1[i]));
    }
    char* scratch() { return base_ + Size / 2; } // for building needles, never searched

    const std::vector<Needle>& needles() const { return needles_; }
    bool holds(uintptr_t from, uintptr_t to) const
    {
        const auto b = reinterpret_cast<uintptr_t>(base_);
        return from < b + Size && to > b;
    }

private:
    char* base_;
    size_t used_ = 0;
    std::vector<Needle> needles_;
};

// Every needle found in a readable mapping of this process, with where it was.
std::vector<std::string> FindInOwnMemory(const NeedleArena& arena)
{
    // The sanitizer's shadow spans terabytes and only describes memory; nothing else is that large.
    constexpr uintptr_t LargestSearched = uintptr_t(64) << 30;
    constexpr size_t Chunk = 1 << 20;
    std::vector<std::string> found;
    std::ifstream maps("/proc/self/maps");
    const int mem = open("/proc/self/mem", O_RDONLY);
    if (mem < 0)
        return {"cannot open /proc/self/mem"};
    // The chunk buffer copies what it reads: a mapping of its own, passed by as well.
    const size_t bufferSize = Chunk + 4096;
    char* buffer = static_cast<char*>(
        mmap(nullptr, bufferSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    const auto bufferAt = reinterpret_cast<uintptr_t>(buffer);
    size_t overlap = 0;
    for (const auto& n : arena.needles())
        overlap = std::max(overlap, n.size);
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string range, perms, offset, dev, inode, name;
        fields >> range >> perms >> offset >> dev >> inode;
        std::getline(fields >> std::ws, name);
        const uintptr_t from = std::stoull(range.substr(0, range.find('-')), nullptr, 16);
        const uintptr_t to = std::stoull(range.substr(range.find('-') + 1), nullptr, 16);
        // Memory the process never writes (code, constants, mapped files) cannot have taken a copy.
        if (perms[0] != 'r' || perms[1] != 'w' || name == "[vvar]" || name == "[vsyscall]"
            || name == "[vvar_vclock]" || to - from > LargestSearched || arena.holds(from, to)
            || (from < bufferAt + bufferSize && to > bufferAt))
            continue;
        for (uintptr_t at = from; at < to; at += Chunk) {
            // Each chunk is read with the end of the one before it, so no needle falls between.
            const uintptr_t start = at > from ? at - overlap : at;
            const size_t want = size_t(std::min<uintptr_t>(to, at + Chunk) - start);
            const ssize_t got = pread(mem, buffer, want, off_t(start));
            if (got <= 0)
                continue;
            for (const auto& n : arena.needles())
                if (const void* hit = memmem(buffer, size_t(got), n.bytes, n.size)) {
                    std::ostringstream where;
                    where << n.what << " at 0x" << std::hex
                          << start + size_t(static_cast<const char*>(hit) - buffer) << " in "
                          << line;
                    found.push_back(where.str());
                }
        }
    }
    explicit_bzero(buffer, bufferSize);
    munmap(buffer, bufferSize);
    close(mem);
    return found;
}

// Overwrites the stack below the caller's frame, where helpers built the needles.
[[gnu::noinline]] void WipeStackBelow()
{
    char area[64 * 1024];
    explicit_bzero(area, sizeof area);
    asm volatile("" : : "r"(area) : "memory");
}

// The text the report of a failed search shows.
std::string Listed(const std::vector<std::string>& found)
{
    std::string all;
    for (const std::string& f : found)
        all += f + '\n';
    return all;
}

class MasterKeyTrace : public KeyWindowTest {
protected:
    NeedleArena arena;
    size_t typedLength = 0;

    // Needles for a key typed in scratch at typed: as typed (Latin-1 only when the
    // widgets keep its UTF-16 form), reduced, pieces of it, extended, the reduced key's MD5.
    void addKeyNeedles(const std::string& what, const char* typed, size_t length,
                       bool typedUtf16Kept)
    {
        if (typedUtf16Kept)
            std::memcpy(arena.add("typed " + what + " (Latin-1)", length), typed, length);
        else
            arena.addText("typed " + what, typed, length);
        char* reduced = arena.scratch() + 1024;
        size_t reducedLength = 0;
        for (size_t i = 0; i < length; ++i)
            if (typed[i] != ' ')
                reduced[reducedLength++] = char(std::toupper(uint8_t(typed[i])));
        arena.addText("reduced " + what, reduced, reducedLength);
        // Pieces too: a stale copy cut short still gives away most of the key.
        for (size_t at = 0; at + 8 <= reducedLength; at += 4)
            arena.addText("8 characters of the reduced " + what + " from " + std::to_string(at),
                          reduced + at, 8);
        char* extended = reduced + 64;
        for (size_t i = 0; i < 64; ++i)
            extended[i] = reduced[i % reducedLength];
        arena.addText("extended " + what, extended, 64);
        QByteArray digest = DigestLib::md5(
            QByteArray::fromRawData(reduced, qsizetype(reducedLength)));
        std::memcpy(arena.add("MD5 of the reduced " + what, 16), digest.constData(), 16);
        wipe(digest);
        explicit_bzero(reduced, 128);
    }

    // The master key, put together at run time so that it is in no constant either.
    void makeMasterKey()
    {
        char* typed = arena.scratch();
        for (const char* piece : {"wq7e", " Lmz4", " rvK8", " hoT2"}) {
            std::memcpy(typed + typedLength, piece, std::strlen(piece));
            typedLength += std::strlen(piece);
        }
    }

    // A message text in scratch at text, with its needles; its length. Built in a frame of
    // its own, which the wipe before the search covers: copies of the text that the
    // compiler leaves in registers spilled to the stack are the test's, not the program's.
    [[gnu::noinline]] size_t makeMessageText(char* text)
    {
        size_t textLength = 0;
        for (const char* piece : {"Zebu convoy leaves ",
                                  "the \xe9"
                                  "cluse at dawn; ",
                                  "bring 4 lanterns ", "and the brass sextant."}) {
            std::memcpy(text + textLength, piece, std::strlen(piece));
            textLength += std::strlen(piece);
        }
        std::memcpy(arena.add("message text (Latin-1)", textLength), text, textLength);
        // The packer's and unpacker's tables keep runs of the text: pieces of it as well.
        for (size_t at = 0; at + 16 <= textLength; at += 8)
            std::memcpy(arena.add("16 bytes of the message text from " + std::to_string(at), 16),
                        text + at, 16);
        return textLength;
    }

    // Types the master key held in the arena, ticks erase and confirms.
    void typeMasterKeyAtNextPrompt(bool erase = true)
    {
        desk.modalActions.push_back([this, erase](QDialog& d) {
            auto& k = dynamic_cast<frmKeyboardWithDisplay&>(d);
            k.txbKey->clear();
            for (size_t i = 0; i < typedLength; ++i)
                QTest::keyClick(k.txbKey, arena.scratch()[i]);
            k.chkEraseKey->setChecked(erase);
            k.cmdYes->click();
            return 1;
        });
    }
};

TEST_F(MasterKeyTrace, NothingOfTheMasterKeyOrTheListRemainsAfterStoreAndFetch)
{
    makeMasterKey();
    addKeyNeedles("master key", arena.scratch(), typedLength, false);

    const std::vector<ListEntry> entries = {
        {QStringLiteral("wombat@example.org \u00ab2026-01-02\u00bb Quokka marble tide"), 2461043},
        {QStringLiteral("numbat@example.org \u00ab2026-03-04\u00bb Bilby copper lane"), 2461104},
    };
    QByteArray plaintext = KeyListPlaintext(entries);
    std::memcpy(arena.add("keyfile plaintext", size_t(plaintext.size())), plaintext.constData(),
                size_t(plaintext.size()));
    // The expander's tables keep runs of the text: look for pieces of it as well.
    for (qsizetype at = 0; at + 16 <= plaintext.size(); at += 8)
        std::memcpy(arena.add("16 bytes of the keyfile plaintext from " + std::to_string(at), 16),
                    plaintext.constData() + at, 16);
    wipe(plaintext);

    setList(entries);
    typeMasterKeyAtNextPrompt();
    typeMasterKeyAtNextPrompt(); // a new keyfile: the master key is asked twice
    main->cmdEncryptStoredKeys_Click();
    ASSERT_TRUE(desk.modalActions.empty());
    // The second prompt forgets its checksum as the first does.
    EXPECT_TRUE(keyFrom().strKeyDigest.isEmpty());
    EXPECT_EQ(keyFrom().intKeyChecksum, 0);
    ASSERT_FALSE(main->blnKeyListNotStored);
    typeMasterKeyAtNextPrompt();
    main->cmdDecryptStoredKeys_Click();
    ASSERT_EQ(list().size(), entries.size());
    EXPECT_TRUE(keyFrom().strMasterKeyAsInput.isEmpty());
    EXPECT_TRUE(keyFrom().strKeyDigest.isEmpty());
    EXPECT_TRUE(keyFrom().MasterKeyInUseDigest.isEmpty());
    EXPECT_EQ(keyFrom().intKeyChecksum, 0);
    EXPECT_EQ(keyboard().lblChecksumIs->text(), "");

    explicit_bzero(arena.scratch(), 256); // the pieces the needles were built from
    const std::vector<std::string> found = FindInOwnMemory(arena);
    EXPECT_TRUE(found.empty()) << Listed(found);
}

// Without "erase" the master key as typed is kept (in locked memory) for the next prompt;
// what tells it apart from another key must not be a digest that tests guesses offline.
TEST_F(MasterKeyTrace, AKeptMasterKeyLeavesNoPlainDigestOfIt)
{
    makeMasterKey();
    addKeyNeedles("master key", arena.scratch(), typedLength, true);
    setList({{QStringLiteral("wombat@example.org \u00ab2026-01-02\u00bb Quokka marble tide"),
              2461043}});
    typeMasterKeyAtNextPrompt(false);
    typeMasterKeyAtNextPrompt(false);
    main->cmdEncryptStoredKeys_Click();
    ASSERT_TRUE(desk.modalActions.empty());
    ASSERT_FALSE(main->blnKeyListNotStored);
    ASSERT_FALSE(keyFrom().MasterKeyInUseDigest.isEmpty());
    // The kept tag still recognises the key: storing again asks for it only once.
    ASSERT_TRUE(QFile::remove(main->strStoredKeysFile));
    typeMasterKeyAtNextPrompt(false);
    main->cmdEncryptStoredKeys_Click();
    EXPECT_TRUE(QFile::exists(main->strStoredKeysFile));

    explicit_bzero(arena.scratch(), 256);
    const std::vector<std::string> found = FindInOwnMemory(arena);
    EXPECT_TRUE(found.empty()) << Listed(found);
}

// A message round trip through the window: the message key (in the key box) and the text
// (in the text box) stay where the user sees them, and nowhere else.
TEST_F(MasterKeyTrace, NothingOfTheMessageKeyOrTextRemainsAfterEncryptAndDecrypt)
{
    char* typed = arena.scratch();
    size_t keyLength = 0;
    for (const char* piece : {"Fjord ", "pylon ", "Ketch7 ", "quince ", "Umbra9"}) {
        std::memcpy(typed + keyLength, piece, std::strlen(piece));
        keyLength += std::strlen(piece);
    }
    // The key box shows the key as typed, in UTF-16.
    addKeyNeedles("message key", typed, keyLength, true);
    char* text = arena.scratch() + 256;
    const size_t textLength = makeMessageText(text);
    const QString entry = QStringLiteral("wombat@example.org \u00ab2026-01-02\u00bb ")
                          + QString::fromLatin1(typed, qsizetype(keyLength));
    const QString shown = QString::fromLatin1(text, qsizetype(textLength));
    setList({{entry, 2461043}}, 0);
    main->txbText->setPlainText(shown);
    main->cmdEncryptMessage_Click();
    ASSERT_FALSE(desk.clipboard.isEmpty());
    main->optDecrypt->setChecked(true);
    main->txbText->clear();
    main->cmdDecryptMessage_Click();
    ASSERT_EQ(main->txbText->toPlainText(), shown);

    explicit_bzero(arena.scratch(), 512);
    WipeStackBelow();
    const std::vector<std::string> found = FindInOwnMemory(arena);
    EXPECT_TRUE(found.empty()) << Listed(found);
}

} // namespace
