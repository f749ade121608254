// The clipboard as another program (xclip) sees it while velmora owns it.
#include "XTestSupport.h"

#include "platform/QtDesktop.h"
#include "platform/SensitiveClipboard.h"

// Text set as sensitive is offered with one extra target, SecretHintType, whose content is
// SecretHintValue. Plain text must not carry that target.
TEST(XClipboard, SensitiveTextIsMarkedForClipboardManagersAndOtherTextIsNot)
{
    SKIP_WITHOUT_X("xclip");
    QtDesktop desk;
    // Reads go through RunXTool, so this process keeps answering the selection requests while
    // xclip waits on it.
    const auto read = [](const char* target) {
        return RunXTool("xclip", {"-o", "-selection", "clipboard", "-t", target});
    };

    desk.clipboardSetSensitiveText(QString::fromUtf8("Dear Ben, the plan: ä"));
    EXPECT_EQ(read("UTF8_STRING"), QByteArray("Dear Ben, the plan: ä"));
    EXPECT_TRUE(read("TARGETS").contains(SecretHintType));
    EXPECT_EQ(read(SecretHintType), QByteArray(SecretHintValue));

    // The CRLF must come back byte for byte.
    desk.clipboardSetText("AbCdEf0123\r\nGhIj");
    EXPECT_EQ(read("UTF8_STRING"), QByteArray("AbCdEf0123\r\nGhIj"));
    EXPECT_FALSE(read("TARGETS").contains(SecretHintType));
}
