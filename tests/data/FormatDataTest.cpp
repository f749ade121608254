// Mails and a keyfile made once by an earlier build and committed: users keep such bytes
// for years, so the current code must read each of them to the same text, files and
// entries, and encrypting the same content again must give the same bytes.
#include "codec/EncDecMsg.h"
#include "codec/PlainMessageWindow.h"
#include "crypt/MessageBuffers.h"
#include "keys/KeyListEntry.h"
#include "keys/KeyRules.h"
#include "keys/KeyfileCrypt.h"
#include "outside/Vmr.h"
#include "text/ProgramText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const QString DataFolder = QStringLiteral(VMR_FORMAT_DATA);

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return file.readAll();
}

// The UTF-8 lines of a small text file, without their LF.
QStringList Lines(const QString& path)
{
    QStringList lines = QString::fromUtf8(ReadBytes(path)).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The key box's entry for a key as typed: the key is what follows ».
QString EntryFor(const QString& typedKey) { return CloseDateMark + typedKey; }

// How the armour sits in the committed mail.
enum class Layout {
    Alone,    // the armour as velmora-cli writes it, LF line breaks
    Embedded, // CR LF lines between other mail text
    Quoted,   // CR LF lines, each behind "> ", in a reply
};

struct MailCase {
    const char* name;
    Layout layout;
};

const MailCase Mails[] = {
    {"english", Layout::Alone},       // CR LF text, no files
    {"german-binary", Layout::Alone}, // umlauts, ß and €; every byte value in a file
    {"three-files", Layout::Alone},   // all three slots
    {"empty-text", Layout::Alone},    // a file and no text
    {"wrapped", Layout::Embedded},
    {"quoted-reply", Layout::Quoted},
};

// Where the armour would stand in a mail of the given layout.
QByteArray AsInMail(const QByteArray& armour, Layout layout)
{
    if (layout == Layout::Embedded)
        return armour;
    if (layout == Layout::Alone) {
        QByteArray lf = armour;
        return lf.replace("\r\n", "\n");
    }
    QByteArray quoted;
    for (const QByteArray& line : armour.split('\n')) {
        if (!line.isEmpty())
            quoted += "> " + line + '\n';
    }
    return quoted;
}

class CommittedMail : public ::testing::TestWithParam<MailCase> {
protected:
    QString folder() const { return DataFolder + "/mails/" + GetParam().name; }
    QString key() const { return Lines(folder() + "/key.txt").value(0); }
    QStringList fileNames() const
    {
        return QFile::exists(folder() + "/files.txt") ? Lines(folder() + "/files.txt")
                                                      : QStringList();
    }
    MessageBuffers buffers;
};

TEST_P(CommittedMail, DecryptsToTheCommittedTextAndFiles)
{
    PlainMessageWindow window;
    ASSERT_FALSE(key().isEmpty());
    window.keyEntry = EntryFor(key());
    const QString expectedText = QString::fromUtf8(ReadBytes(folder() + "/text.txt"));

    // The mail's bytes as they came, as velmora-cli hands them over.
    buffers.ArmouredText = ReadBytes(folder() + "/mail.txt");
    const MessageResult result = DecryptArmouredText(window, buffers);
    ASSERT_TRUE(result.ok()) << result.message.text.toStdString();
    // The text as the window shows it, CR LF and all.
    EXPECT_EQ(window.shownText.toUtf8(), expectedText.toUtf8());

    const QStringList names = fileNames();
    ASSERT_LE(names.size(), 3);
    for (int slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        if (slot >= names.size()) {
            EXPECT_TRUE(window.files[slot].isEmpty());
            continue;
        }
        EXPECT_EQ(window.files[slot], names[slot]);
        const QByteArray expected = ReadBytes(folder() + "/files/" + names[slot]);
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(buffers.AttachedFileData[slot], expected);
    }
}

TEST_P(CommittedMail, EncryptingTheSameContentGivesTheCommittedArmour)
{
    // Encryption is seeded by the key and the envelope's length alone, so the same text and
    // files under the same key must give the very armour committed. Decryption skips the
    // filler bytes, so only this check sees a change there.
    PlainMessageWindow window;
    window.keyEntry = EntryFor(key());
    window.shownText = QString::fromUtf8(ReadBytes(folder() + "/text.txt"));
    const QStringList names = fileNames();
    for (int slot = 0; slot < names.size(); ++slot)
        window.files[slot] = folder() + "/files/" + names[slot];

    const MessageResult result = BuildAndEncryptMessage(window, buffers);
    ASSERT_TRUE(result.ok()) << result.message.text.toStdString();
    ASSERT_FALSE(buffers.ArmouredText.isEmpty());

    const QByteArray mail = ReadBytes(folder() + "/mail.txt");
    const QByteArray armour = AsInMail(buffers.ArmouredText, GetParam().layout);
    if (GetParam().layout == Layout::Alone)
        EXPECT_EQ(armour, mail);
    else
        EXPECT_TRUE(mail.contains(armour)) << armour.toStdString();
}

INSTANTIATE_TEST_SUITE_P(FormatData, CommittedMail, ::testing::ValuesIn(Mails),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

struct ExpectedEntry {
    ListEntry entry;
    int checksum = 0;
};

// entries.txt: per line the entry text, a tab, the added-on day, a tab, the key's checksum.
std::vector<ExpectedEntry> ExpectedEntries()
{
    std::vector<ExpectedEntry> entries;
    for (const QString& line : Lines(DataFolder + "/keyfile/entries.txt")) {
        const QStringList f = line.split(u'\t');
        if (f.size() != 3) {
            ADD_FAILURE() << "bad line: " << line.toStdString();
            continue;
        }
        entries.push_back({{f[0], f[1].toInt()}, f[2].toInt()});
    }
    return entries;
}

std::vector<ListEntry> EntriesOnly(const std::vector<ExpectedEntry>& expected)
{
    std::vector<ListEntry> entries;
    for (const ExpectedEntry& e : expected)
        entries.push_back(e.entry);
    return entries;
}

class CommittedKeyfile : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_TRUE(ForgetMasterKeyWork(work)); }
    QString masterKey = Lines(DataFolder + "/keyfile/master-key.txt").value(0);
    QByteArray keyfile = ReadBytes(DataFolder + "/keyfile/vmr.dat");
    std::vector<ExpectedEntry> expected = ExpectedEntries();
    QByteArray work;
};

TEST_F(CommittedKeyfile, DecryptsToTheCommittedEntries)
{
    ASSERT_EQ(expected.size(), 3u);
    std::vector<ListEntry> entries;
    bool complete = false;
    ASSERT_GT(DecryptKeyList(work, keyfile, masterKey, entries, complete), 0);
    EXPECT_TRUE(complete);
    // In list order, text and day alike.
    EXPECT_EQ(entries, EntriesOnly(expected));
    // The checksums correspondents compare, from the keys as stored.
    for (size_t i = 0; i < entries.size() && i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].entry.text.toStdString());
        EXPECT_EQ(KeyChecksum(ReducedKey(EntryKey(entries[i].text))), expected[i].checksum);
    }
}

TEST_F(CommittedKeyfile, EncryptingTheEntriesAgainGivesTheCommittedBytes)
{
    // Seeded by the master key and the list's length: the same list gives the same file,
    // filler bytes included, which decryption skips.
    QByteArray ciphertext;
    ASSERT_GT(EncryptKeyList(work, EntriesOnly(expected), masterKey, ciphertext), 0);
    EXPECT_EQ(ciphertext, keyfile);
}

TEST_F(CommittedKeyfile, AnotherMasterKeyDoesNotOpenIt)
{
    std::vector<ListEntry> entries;
    bool complete = false;
    EXPECT_LE(DecryptKeyList(work, keyfile, masterKey + u'x', entries, complete), 0);
    EXPECT_TRUE(entries.empty());
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    // The messages a failure would show come from the catalogue beside the test.
    if (!LoadProgramTextFrom(QCoreApplication::applicationDirPath() + "/vmr_text.dat").isEmpty())
        return 1;
    LanguageIndex = LanguageEnglish;
    if (Vmr::alb() == 0)
        return 1;
    const int result = RUN_ALL_TESTS();
    Vmr::dalb();
    return result;
}
