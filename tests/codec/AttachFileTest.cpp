// Attaching files to the fileSlots: one chosen with Append, or several dropped at once.
#include "CodecFixture.h"

#include "codec/AttachFile.h"
#include "codec/SizeText.h"
#include "text/ProgramText.h"

#include <QDir>

namespace {

// Records what AttachDroppedFiles puts into the three slots. The tests mark a slot as taken by
// filling its path directly.
class RecordingSlots : public AttachSlots {
public:
    std::array<QString, 3> paths;
    std::array<QString, 3> sizes;

    // Slot must be 0 to 2, the size of both arrays.
    QString slotPath(int slot) const override { return paths[slot]; }
    void attach(int slot, const QString& path, const QString& sizeCaption) override
    {
        paths[slot] = path;
        sizes[slot] = sizeCaption;
    }
};

} // namespace

class AttachFileTest : public CodecTest {
protected:
    RecordingSlots fileSlots;

    // Drops the files and keeps the messages the window would show.
    int Drop(const QStringList& paths)
    {
        // Replaces the kept messages with this drop's messages only, so each check sees just the
        // refusals of the latest drop.
        const DroppedFilesResult result = AttachDroppedFiles(paths, fileSlots);
        messages = result.messages;
        return result.attached;
    }

    void ExpectRefusal(const QString& text)
    {
        // Exactly one message is expected, and it is cleared afterwards so the next drop starts
        // with none.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, text);
        EXPECT_EQ(messages[0].icon, MsgIcon::Exclamation);
        EXPECT_EQ(messages[0].title, GetText(51));
        messages.clear();
    }

    std::vector<UserMessage> messages;
};

TEST_F(AttachFileTest, CatalogueHoldsTheDropTextsInBothLanguages)
{
    // LanguageIndex is global, so it is set back to English after the loop for the tests that
    // follow.
    for (int language : {LanguageEnglish, LanguageGerman}) {
        LanguageIndex = language;
        for (int number : {480, 481, 482})
            EXPECT_FALSE(GetText(number).isEmpty()) << language << " " << number;
        EXPECT_EQ(GetText(481).count(u'2'), 1); // the count's placeholder and no other 2
        EXPECT_FALSE(GetText(480).contains(u'2'));
    }
    LanguageIndex = LanguageEnglish;
}

TEST_F(AttachFileTest, DroppedFilesFillTheFreeSlotsInOrderAndTheRestAreCounted)
{
    const QString a = MakeFile("a.txt", "aaaa");
    const QString b = MakeFile("b.bin", PatternBytes(3000));
    const QString c = MakeFile("c", "c");
    const QString d = MakeFile("d", "d");
    const QString e = MakeFile("e", "e");
    // Five files and three free slots: a, b and c fill slots 0 to 2 in drop order, and the two
    // left over are reported through text 481 with the count 2.
    EXPECT_EQ(Drop({a, b, c, d, e}), 3);
    EXPECT_EQ(fileSlots.paths, (std::array<QString, 3>{a, b, c}));
    // The caption is FormatKilobytes of the file's byte count, here 3000.
    EXPECT_EQ(fileSlots.sizes[1], FormatKilobytes(3000));
    ExpectRefusal(InsertCount(GetText(481), 2));

    // With one slot taken, the first of two dropped files goes to the free one before it.
    fileSlots = RecordingSlots{};
    // Marks slot 0 as taken, so d and e must go to slots 1 and 2.
    fileSlots.paths[0] = a;
    EXPECT_EQ(Drop({d, e}), 2);
    EXPECT_EQ(fileSlots.paths, (std::array<QString, 3>{a, d, e}));
    EXPECT_TRUE(messages.empty());

    // With all three slots full, nothing is attached and text 480 is shown, which carries no
    // count.
    EXPECT_EQ(Drop({b}), 0);
    ExpectRefusal(GetText(480));
}

TEST_F(AttachFileTest, ARefusedDropLeavesItsSlotToTheNextFile)
{
    const QString good = MakeFile("good.txt", "content");
    const QString empty = MakeFile("empty.txt", "");
    const QString large = MakeFile("large.bin", PatternBytes(MaxMessageSize + 1));
    const QString subfolder = QDir(folder->path()).filePath("sub");
    ASSERT_TRUE(QDir().mkpath(subfolder));
    struct Case {
        const char* name;
        QString dropped;
        QString refusal;
    } cases[] = {
        {"empty file", empty, empty + "\r\n" + GetText(50)},
        {"folder", subfolder, subfolder + "\r\n" + GetText(482)},
        {"missing file", subfolder + "/gone.txt", subfolder + "/gone.txt\r\n" + GetText(482)},
        {"same file twice", good, good + ' ' + GetText(54)},
    };
    // Each refused file is dropped before a good one. The good file must still land in slot 0,
    // which shows that a refusal does not use up a slot.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        fileSlots = RecordingSlots{};
        // In the duplicate case the same file is dropped twice, and the second copy is refused. It
        // is named with text 54 after a blank, where the other cases use a line break.
        const QStringList dropped = c.dropped == good ? QStringList{good, good}
                                                      : QStringList{c.dropped, good};
        EXPECT_EQ(Drop(dropped), 1);
        EXPECT_EQ(fileSlots.paths, (std::array<QString, 3>{good, {}, {}}));
        ExpectRefusal(c.refusal);
    }
    // Too large: the size message of Append, and nothing attached.
    fileSlots = RecordingSlots{};
    // One byte over MaxMessageSize gets Append's size message under title 58, not 51. Only the
    // start of the text is compared.
    EXPECT_EQ(Drop({large}), 0);
    EXPECT_TRUE(fileSlots.paths[0].isEmpty());
    ASSERT_EQ(messages.size(), 1u);
    const UserMessage& m = messages[0];
    EXPECT_TRUE(
        m.text.startsWith(large + ' ' + GetText(49) + ": " + FormatKilobytes(MaxMessageSize + 1)));
    EXPECT_EQ(m.title, GetText(58));
}
