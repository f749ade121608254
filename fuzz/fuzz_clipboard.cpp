// Any clipboard text through the decrypt command's road under a fixed key: finding the
// armoured block in the surrounding mail text, unarmouring, decrypting and splitting the
// envelope into the window. It must end in success or in one of the command's messages,
// never read or write outside a buffer, and every received file name must be safe to
// offer for saving.
#include "FuzzSupport.h"
#include "codec/EncDecMsg.h"
#include "codec/PlainMessageWindow.h"
#include "outside/Vmr.h"
#include "text/ProgramText.h"

#include <QDir>
#include <QFileInfo>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::check(Vmr::alb() == 1, "_alb");
    // Every failure must reach the user as a worded message: the texts come from the
    // catalogue beside the program, as in velmora.
    const QString folder = *argc > 0 ? QFileInfo(QString::fromLocal8Bit((*argv)[0])).absolutePath()
                                     : QString();
    fuzz::check(LoadProgramTextFrom(QDir(folder).filePath(QString::fromLatin1(CatalogueFileName)))
                    .isEmpty(),
                "the catalogue beside the program loads");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static MessageBuffers* buffers = new MessageBuffers;
    static PlainMessageWindow* window = [] {
        auto* w = new PlainMessageWindow;
        w->keyEntry = QStringLiteral("fuzz@example.org \u00ab1-1-2026\u00bb ")
                      + QLatin1String(fuzz::KeyPhrase);
        return w;
    }();

    // The clipboard holds Unicode text; the bytes are taken as UTF-8.
    const QString received = QString::fromUtf8(reinterpret_cast<const char*>(data),
                                               qsizetype(size));
    const MessageResult result = DecryptClipboardMessage(*window, *buffers, received);
    fuzz::check(!result.endsProgram, "the program was ended");
    fuzz::check(result.ok() == result.message.text.isEmpty(),
                "success with a message, or failure without one");
    for (const QString& name : window->files)
        fuzz::check(!name.contains(u'/') && !name.contains(u'\\') && name != u"." && name != u"..",
                    "a received file name points outside its folder");
    return 0;
}
