// The second search for the block, in mail as mail programs lay it out. First without the
// cipher library (letters, digits, full stop and exclamation mark as the alphabet), then a
// table of real reply and forward layouts decrypted through the library.
#include "CodecFixture.h"
#include "PlainArmourAlphabet.h"

#include "codec/EncDecMsg.h"
#include "codec/Extraction.h"
#include "codec/MailLayouts.h"
#include "text/ProgramText.h"

#include <QRegularExpression>

namespace {

// Lines of the given lengths, CR LF after each, like the library's armour.
QByteArray ArmourOfLengths(std::initializer_list<int> lengths)
{
    // The 64 characters of the plain armour alphabet. Because 11 and 64 share no factor, (k * 11)
    // % 64 visits every index once in each run of 64 values of k: k = 0, 1, 2 give indices 0, 11,
    // 22, that is 'A', 'f', 'L'. k runs on across lines, so the lines of one call differ, while
    // every call starts again at 'A'.
    static const char alphabet[] =
        "AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz0123456789.!";
    QByteArray out;
    int k = 0;
    for (int length : lengths) {
        for (int i = 0; i < length; ++i)
            out += alphabet[(k++ * 11) % 64];
        out += "\r\n";
    }
    return out;
}

// Each line of armour with prefix before it and suffix after it, ended by lineBreak.
QByteArray Laid(const QByteArray& armour, const QByteArray& prefix, const QByteArray& suffix = {},
                const QByteArray& lineBreak = "\r\n")
{
    // Splitting at LF leaves each line with its CR at the end, which chopped(1) takes off; the
    // empty piece after the final LF is skipped. Every armour line must therefore end in CR LF.
    // Example: "Ab" plus CR LF, with prefix "> " and no suffix, gives "> Ab" plus lineBreak.
    QByteArray out;
    for (const QByteArray& line : armour.split('\n'))
        if (!line.isEmpty())
            out += prefix + line.chopped(1) + suffix + lineBreak;
    return out;
}

// The armour as the search is expected to return it, after TrimControlChars has worked on it;
// every test compares found blocks with this form.
QByteArray Bare(QByteArray armour)
{
    TrimControlChars(armour);
    return armour;
}

// The candidate blocks the second search yields for text, in its order; the tests read front() as
// the one it offers first.
std::vector<QByteArray> Blocks(const QByteArray& text)
{
    return FindBlocksInMailLayouts(text, PlainArmourAlphabet());
}

} // namespace

TEST(FindBlocksInMailLayouts, TheMessageIsTheFirstBlockInEveryLayout)
{
    // Eight lines, the last (28) shorter than the others.
    const QByteArray armour = ArmourOfLengths({52, 44, 56, 48, 52, 44, 48, 28});
    const QByteArray bare = Bare(armour);
    struct Case {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"quoted \"> \"", "Anna wrote:\r\n> Hi,\r\n>\r\n" + Laid(armour, "> ") + ">\r\n> Anna\r\n"},
        {"quoted \">\"", Laid(armour, ">")},
        {"quoted \">> \"", ">> Hello\r\n" + Laid(armour, ">> ") + ">> Anna"},
        {"quoted \"> > \"", Laid(armour, "> > ")},
        {"indented by blanks", "    Hi\n" + Laid(armour, "    ", {}, "\n")},
        {"indented by a tab", Laid(armour, "\t", {}, "\r")},
        {"trailing blanks", Laid(armour, "", " ")},
        {"quoted and flowed", Laid(armour, "> ", " ", "\n")},
        {"word glued above and below", "Hello\r\n" + armour + "Regards\r\nAnna"},
        {"mixed line breaks", QByteArray(armour).replace("44\r\n", "44\n").replace("\r\n", "\r")},
        {"selection starting at the block's first character", Laid(armour, "> ").mid(2)},
    };
    // Each layout must yield at least one block, and its first must be the whole armour with
    // prefixes, suffixes and breaks gone; in the last case the first line has lost its "> ", since
    // mid(2) starts past it.
    for (auto& c : cases) {
        const std::vector<QByteArray> blocks = Blocks(c.text);
        ASSERT_FALSE(blocks.empty()) << c.name;
        EXPECT_EQ(blocks.front(), bare) << c.name;
    }
}

TEST(FindBlocksInMailLayouts, GluedLinesOfArmourShapeLeaveTheMessageAmongTheBlocks)
{
    // A line of 48 armour characters above, or "Benjamin" (a possible last line) below
    // a block whose own last line is of full length: the check value has to choose.
    const QByteArray armour = ArmourOfLengths({52, 44, 56, 48, 52, 44, 48});
    const QByteArray bare = Bare(armour);
    // ArmourOfLengths starts again at k = 0, so this line repeats the first 48 characters of the
    // armour's first line, lowercased: armour-shaped, and glued straight above the block in the
    // first and third texts.
    const QByteArray above = Bare(ArmourOfLengths({48})).toLower();
    for (const QByteArray& text : {above + "\r\n" + armour, armour + "Benjamin\r\n",
                                   "> " + above + "\r\n" + Laid(armour, "> ") + "> Benjamin"}) {
        const std::vector<QByteArray> blocks = Blocks(text);
        // A glued line may spoil the first guess, so only membership is asserted, with the
        // candidates held to six at most.
        EXPECT_NE(std::find(blocks.begin(), blocks.end(), bare), blocks.end()) << text.constData();
        EXPECT_LE(blocks.size(), 6u);
    }
}

TEST(FindBlocksInMailLayouts, APrefixIsStrippedOnlyWhenEveryLineCarriesIt)
{
    const QByteArray armour = ArmourOfLengths({52, 44, 56, 48, 52, 44, 48, 28});
    QByteArray mixed = Laid(armour, "> ");
    // indexOf finds the first line break; +2 lands on the second line's "> ", which becomes ">> ",
    // so one line carries a deeper prefix than the rest.
    mixed.replace(mixed.indexOf("\r\n> ") + 2, 2, ">> "); // one line a level deeper
    struct Case {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"one line quoted deeper", mixed},
        {"blocks of two quote levels each too short",
         Laid(ArmourOfLengths({52, 44, 56}), "> ")
             + Laid(ArmourOfLengths({48, 52, 44, 48, 28}), ">> ")},
        {"irregular line lengths", Laid(ArmourOfLengths({50, 50, 50, 50, 50, 50, 50}), "> ")},
        {"prose", QByteArray("> Some words, and then more words.\r\n").repeated(40)},
        {"nothing", ""},
    };
    // No case may yield the bare armour; the mixed case and the empty text only must not produce
    // it, while the next three asserts require the two-level, irregular and prose cases to yield
    // nothing at all.
    for (auto& c : cases) {
        for (const QByteArray& block : Blocks(c.text))
            EXPECT_NE(block, Bare(armour)) << c.name;
    }
    EXPECT_TRUE(Blocks(cases[1].text).empty());
    EXPECT_TRUE(Blocks(cases[2].text).empty());
    EXPECT_TRUE(Blocks(cases[3].text).empty());
}

TEST(FindBlocksInMailLayouts, ManyLookAlikeBlocksAreTriedOnlySoOften)
{
    // Eight full 48-character lines and no shorter last line; the same block is quoted 200 times,
    // at depths of one to seven '>' with no space (i % 7 + 1), each under a line of prose.
    const QByteArray block = ArmourOfLengths({48, 48, 48, 48, 48, 48, 48, 48});
    QByteArray mail;
    for (int i = 0; i < 200; ++i)
        mail += "> " + QByteArray::number(i) + " wrote, quoting:\r\n"
                + Laid(block, QByteArray(i % 7 + 1, '>'));
    // However many look-alikes the mail holds, at most 16 candidates come back, yet some do.
    EXPECT_LE(Blocks(mail).size(), 16u);
    EXPECT_FALSE(Blocks(mail).empty());
}

TEST(FindBlocksInMailLayouts, AQuotedBlockAtTheVeryEndOfMegabytesIsFound)
{
    const QByteArray armour = ArmourOfLengths({52, 44, 56, 48, 52, 44, 48, 28});
    // Each break style is tried; the trace prints it in hex so a failure names it.
    for (const QByteArray lineBreak : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(lineBreak.toHex().constData());
        const QByteArray quoted = Laid(armour, "> ", {}, lineBreak);
        // 100,000 quoted prose lines and 1,000,000 empty lines: with CR LF that is 22 × 100,000 +
        // 2 × 1,000,000 = 4,200,000 bytes before the block.
        const QByteArray before = ("> Some quoted words." + lineBreak).repeated(100000)
                                  + lineBreak.repeated(1000000);
        // The block once with its final line break and once without, so its last line is met at
        // the very end of the text.
        for (const QByteArray& text :
             {before + quoted, before + quoted.chopped(lineBreak.size())}) {
            const std::vector<QByteArray> blocks = Blocks(text);
            ASSERT_FALSE(blocks.empty());
            EXPECT_EQ(blocks.front(), Bare(armour));
        }
    }
}

TEST(FindBlocksInMailLayouts, AStretchLongerThanAnyMessageIsLeftOut)
{
    // The unarmouring takes at most 204,800 armour characters: 4,000 lines of 48 are
    // 192,000, 5,000 lines 240,000.
    const QByteArray line = ArmourOfLengths({48});
    const QByteArray last = ArmourOfLengths({28});
    // 4,000 lines of 48 and a last line of 28 make 192,028 characters, under the bound; 5,000
    // lines make 240,028, over it, and must yield nothing.
    const std::vector<QByteArray> longest = Blocks(Laid(line.repeated(4000) + last, "> "));
    ASSERT_FALSE(longest.empty());
    EXPECT_EQ(longest.front(), Bare(line.repeated(4000) + last));
    EXPECT_TRUE(Blocks(Laid(line.repeated(5000) + last, "> ")).empty());
}

// Through the cipher library: messages laid out as the mail programs lay them out when
// replying or forwarding, decrypted by the decrypt command's own routine.
class MailLayoutsTest : public SendReceiveTest {
protected:
    // The armour of a message of the given text, as the encrypt command makes it.
    QByteArray Armour(const QString& text)
    {
        // Sets the sender's text, encrypts through BuildAndEncryptMessage and returns what that
        // left in buffers.ArmouredText; a failed build is reported as a test failure but the
        // buffer is still returned.
        sender.shownText = text;
        EXPECT_TRUE(BuildAndEncryptMessage(sender, buffers).ok());
        return buffers.ArmouredText;
    }

    bool Receive(const QByteArray& mail)
    {
        // A marker: if decryption fails, receiver.shownText still reads "before", which the tests
        // check.
        receiver.shownText = QStringLiteral("before");
        buffers.ArmouredText = mail;
        // The mail goes in as the armoured text, so DecryptArmouredText searches it as it would a
        // pasted mail; only ok() of the result counts.
        return Shown(DecryptArmouredText(receiver, buffers)).ok();
    }
};

namespace {

// One reply or forward layout: the mail text with a placeholder, and how each armour line is
// dressed inside it.
struct Layout {
    const char* client;
    const char* mail;   // "%ARMOUR%" stands for the block, laid out as below
    const char* prefix; // before each armour line
    const char* suffix; // after each armour line
    const char* lineBreak;
    bool plainScanFinds; // the first scan alone finds the block
};

// What the mail programs make of a received message when replying or forwarding.
const Layout Layouts[] = {
    {"Thunderbird reply",
     "Thanks, got it.\n\nOn 12.12.26 10:04, Anna Lind wrote:\n> Hi Ben,\n>\n> here is the "
     "report:\n>\n%ARMOUR%>\n> -- \n> Anna\n",
     "> ", "", "\n", false},
    {"Thunderbird reply, format=flowed",
     "On 12.12.26 10:04, Anna Lind wrote:\n> Hi Ben, here it is:\n%ARMOUR%> Anna\n", "> ", " ",
     "\n", false},
    {"Thunderbird reply to a reply",
     "On 12.12.26 11:30, Ben Falk wrote:\n> On 12.12.26 10:04, Anna Lind wrote:\n>> Hi "
     "Ben,\n%ARMOUR%"
     ">> Anna\n>\n> Thanks!\n",
     ">> ", "", "\n", false},
    {"Thunderbird forward inline",
     "\n\n-------- Forwarded Message --------\nSubject: \tReport\nDate: \tSat, 12 Dec 2026 "
     "10:04:00 "
     "+0100\nFrom: \tAnna Lind <anna@example.org>\n\nHi Ben,\n\n%ARMOUR%\n-- \nAnna\n",
     "", "", "\n", true},
    {"Outlook reply, lines prefixed",
     "Got it, thanks.\r\n\r\n-----Original Message-----\r\nFrom: Anna Lind <anna@example.org> \r\n"
     "Sent: Saturday, December 12, 2026 10:04 AM\r\nTo: Ben Falk <ben@example.org>\r\nSubject: "
     "Report"
     "\r\n\r\n> Hi Ben,\r\n> \r\n%ARMOUR%> \r\n> Anna\r\n",
     "> ", "", "\r\n", false},
    {"Outlook reply, indented",
     "-----Original Message-----\r\nFrom: Anna Lind\r\nSent: Saturday, December 12, 2026 10:04 "
     "AM\r\n"
     "\r\n\tHi Ben,\r\n\r\n%ARMOUR%\r\n\tAnna\r\n",
     "\t", "", "\r\n", false},
    {"Outlook, text glued above and below", "Hello\r\n%ARMOUR%Regards\r\nAnna\r\n", "", "", "\r\n",
     false},
    {"Gmail reply",
     "Thank you!\r\n\r\nOn Sat, Dec 12, 2026 at 10:04 AM Anna Lind <anna@example.org> "
     "wrote:\r\n\r\n"
     "> Hi Ben,\r\n>\r\n%ARMOUR%>\r\n> Anna\r\n>\r\n",
     "> ", "", "\r\n", false},
    {"Gmail reply to a reply",
     "On Sat, Dec 12, 2026 at 11:30 AM Ben Falk wrote:\r\n\r\n> On Sat, Dec 12, 2026 at 10:04 AM "
     "Anna"
     " Lind wrote:\r\n>\r\n> > Hi,\r\n%ARMOUR%> >\r\n",
     "> > ", "", "\r\n", false},
    {"Gmail forward",
     "---------- Forwarded message ---------\r\nFrom: Anna Lind <anna@example.org>\r\nDate: Sat, 12"
     " Dec 2026 at 10:04\r\nSubject: Report\r\nTo: "
     "<ben@example.org>\r\n\r\n\r\nHi\r\n%ARMOUR%Anna\r\n",
     "", "", "\r\n", false},
    {"mutt reply",
     "* Anna Lind <anna@example.org> [2026-12-12 10:04]:\n%ARMOUR%> \n> -- \n> Anna\n", "> ", "",
     "\n", false},
    {"mutt reply to a reply",
     "* Ben Falk <ben@example.org> [2026-12-12 11:30]:\n> * Anna Lind [2026-12-12 "
     "10:04]:\n%ARMOUR%",
     "> > ", "", "\n", false},
    {"mutt forward",
     "----- Forwarded message from Anna Lind <anna@example.org> -----\n\nDate: Sat, 12 Dec 2026 "
     "10:04:00 +0100\nFrom: Anna Lind <anna@example.org>\nSubject: Report\n\n%ARMOUR%\n----- End "
     "forwarded message -----\n",
     "", "", "\n", true},
    {"Apple Mail reply",
     "Thanks!\n\n> On 12 Dec 2026, at 10:04, Anna Lind <anna@example.org> wrote:\n> \n> Hi Ben,\n"
     "%ARMOUR%> \n> Anna\n",
     "> ", "", "\n", false},
    {"Apple Mail forward",
     "\n\nBegin forwarded message:\n\nFrom: Anna Lind <anna@example.org>\nSubject: Report\nDate: "
     "12 "
     "December 2026 at 10:04:00 CET\nTo: Ben Falk <ben@example.org>\n\nHi Ben,\n%ARMOUR%Anna\n",
     "", "", "\n", false},
    {"old Mac line breaks, quoted", "Anna wrote:\r%ARMOUR%", ">", "", "\r", false},
};

// Copies the layout's mail and puts the armour, laid with the layout's prefix, suffix and line
// break, where the placeholder stands.
QByteArray LaidOut(const Layout& layout, const QByteArray& armour)
{
    QByteArray mail = layout.mail;
    return mail.replace("%ARMOUR%", Laid(armour, layout.prefix, layout.suffix, layout.lineBreak));
}

} // namespace

TEST_F(MailLayoutsTest, RepliesAndForwardsOfTheCommonMailProgramsDecrypt)
{
    // Three messages, so that the last armour line comes in different lengths.
    const QString texts[] = {QStringLiteral("Short"), PatternText(900), PatternText(4000)};
    // Each text gives armour of another length, so the last armour line differs too.
    for (const QString& text : texts) {
        const QByteArray armour = Armour(text);
        for (const Layout& layout : Layouts) {
            SCOPED_TRACE(testing::Message()
                         << layout.client << ", " << text.size() << " characters");
            const QByteArray mail = LaidOut(layout, armour);
            QByteArray scanned = mail;
            // The plain scan must find the bare armour in exactly the layouts marked
            // plainScanFinds and fail in all others, so those layouts depend on the second search;
            // it works on a copy, so mail reaches Receive as laid out.
            EXPECT_EQ(FindArmouredBlock(scanned, PlainArmourAlphabet()) == Bare(armour),
                      layout.plainScanFinds);
            // Whatever the layout, decryption must succeed with no box shown and give back the
            // text as sent.
            ASSERT_TRUE(Receive(mail));
            EXPECT_TRUE(scripted->shown.empty());
            EXPECT_EQ(receiver.shownText, text);
            scripted->shown.clear();
        }
    }
}

TEST_F(MailLayoutsTest, WithoutAMessageInAnyLayoutTheMessagesStayAsTheyWere)
{
    const QByteArray armour = Armour(PatternText(900));
    const QString wrongKey = QStringLiteral(
        "Ben \u00ab2026-02-01\u00bb An entirely different key text");
    // Armour-shaped lines that are no message.
    QByteArray junk = armour;
    // Every character but CR and LF is overwritten from a ten-character cycle, so the junk keeps
    // the armour's line lengths and breaks but carries no message.
    for (qsizetype i = 0; i < junk.size(); ++i)
        if (junk[i] != '\r' && junk[i] != '\n')
            junk[i] = "AbCdEf0123"[i % 10];
    // Where the plain scan finds nothing, "no message found" stays.
    struct Case {
        const char* name;
        QByteArray mail;
        QString keyEntry;
    } nothingFound[] = {
        {"quoted junk", Laid(junk, "> "), TestEntry},
        {"quoted prose", QByteArray("> Nothing to see here, just words.\n").repeated(30),
         TestEntry},
        {"quoted message, wrong key", "Anna wrote:\n" + Laid(armour, "> "), wrongKey},
    };
    // Each case must end in the "no message found" box and stored error text, leaving the
    // receiver's text as it was.
    for (auto& c : nothingFound) {
        SCOPED_TRACE(c.name);
        receiver.keyEntry = c.keyEntry;
        EXPECT_FALSE(Receive(c.mail));
        const ShownMessage m = OnlyMessage();
        EXPECT_EQ(m.text, GetText(152));
        EXPECT_EQ(m.icon, MsgIcon::Exclamation);
        EXPECT_EQ(m.title, GetText(51));
        EXPECT_EQ(receiver.test.strTestErrMsg, GetText(152));
        EXPECT_EQ(receiver.shownText, "before");
        scripted->shown.clear();
    }
    // Where its block fails, that failure is what the user reads, whatever the second
    // search tried after it: the same text as for the bare block.
    struct Failing {
        const char* name;
        QByteArray mail, bare;
        QString keyEntry;
    } failing[] = {
        {"junk", "Hello\r\n" + junk + "Anna", junk, TestEntry},
        {"wrong key", "Hello\r\n" + armour + "Anna", armour, wrongKey},
    };
    // The bare block is received first to learn the failure its decryption reports; the same block
    // glued between words must then show that same text and stored error, not the "no message
    // found" text, under the title GetText(13).
    for (auto& c : failing) {
        SCOPED_TRACE(c.name);
        receiver.keyEntry = c.keyEntry;
        EXPECT_FALSE(Receive(c.bare));
        const ShownMessage bare = OnlyMessage();
        const QString storedForBare = receiver.test.strTestErrMsg;
        scripted->shown.clear();
        EXPECT_FALSE(Receive(c.mail));
        const ShownMessage glued = OnlyMessage();
        EXPECT_EQ(glued.title, GetText(13));
        EXPECT_NE(glued.text, GetText(152));
        EXPECT_EQ(glued.text, bare.text);
        EXPECT_EQ(receiver.test.strTestErrMsg, storedForBare);
        EXPECT_EQ(receiver.shownText, "before");
        scripted->shown.clear();
    }
}
