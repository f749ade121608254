// Any clipboard text through the decrypt command's road under a fixed key: finding the
// armoured block in the surrounding mail text, unarmouring, decrypting and splitting the
// envelope into the window. It must end in success or in one of the command's messages,
// never read or write outside a buffer, and every received file name must be safe to
// offer for saving.
#include "FuzzSupport.h"
#include "crypt/MessageBuffers.h"
#include "codec/EncDecMsg.h"
#include "codec/MessageWindow.h"
#include "outside/Vmr.h"
#include "platform/ScriptedDesktop.h"

#include <array>

namespace {

class Window : public MessageWindow {
public:
    SelfTestLink link;
    QString shownText;
    std::array<QString, 3> names;
    std::array<QString, 3> sizes;

    SelfTestLink& selfTest() override { return link; }
    QString text() const override { return shownText; }
    bool setText(const QString& text) override
    {
        shownText = text;
        return true;
    }
    QString slotText(int slot) const override { return names.at(size_t(slot)); }
    void setSlotText(int slot, const QString& text) override { names.at(size_t(slot)) = text; }
    void showSlotSize(int slot, const QString& caption) override { sizes.at(size_t(slot)) = caption; }
    void clearReceivedSlot(int slot) override
    {
        names.at(size_t(slot)).clear();
        sizes.at(size_t(slot)).clear();
    }
    QString selectedKeyEntry() const override
    {
        return QStringLiteral("fuzz@example.org \u00ab1-1-2026\u00bb ") + QLatin1String(fuzz::KeyPhrase);
    }
    void selectDecryptMode() override {}
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::check(Vmr::alb() == 1, "_alb");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ScriptedDesktop* desktop = new ScriptedDesktop;
    static Window* window = new Window;
    desktop->shown.clear();

    // The clipboard holds Unicode text; the bytes are taken as UTF-8.
    ArmouredText = ClipboardTextToBytes(QString::fromUtf8(reinterpret_cast<const char*>(data),
                                                          qsizetype(size)));
    const bool ok = DecryptClipboardMessage(*window);
    fuzz::check(!desktop->ended, "the program was ended");
    fuzz::check(ok == desktop->shown.empty(), "success with a message, or failure without one");
    for (const QString& name : window->names)
        fuzz::check(!name.contains(u'/') && !name.contains(u'\\') && name != u"." && name != u"..",
                    "a received file name points outside its folder");
    return 0;
}
