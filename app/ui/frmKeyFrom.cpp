#include "ui/frmKeyFrom.h"

#include "platform/Desktop.h"
#include "platform/Twips.h"
#include "ui/frmKeyboardWithDisplay.h"
#include "ui/frmMain.h"

#include <QLabel>
#include <QPushButton>

namespace {
constexpr int DialogOffsetMasterKey = 3725;
constexpr int DialogOffsetAddKey = 1450;
} // namespace

frmKeyFrom& keyFrom()
{
    static frmKeyFrom instance;
    return instance;
}

frmKeyFrom::~frmKeyFrom()
{
    // The key dialog is never deleted from here. When velmora ends normally, the main window
    // has taken it along before statics go. When Qt ends the process from inside its event
    // loop (the X server went away), deleting a window would talk to a connection that is
    // gone and crash on the way out; the system reclaims it.
}

frmKeyboardWithDisplay& frmKeyFrom::keyboard()
{
    if (!keyboard_)
        keyboard_ = new frmKeyboardWithDisplay(mainWindow());
    return *keyboard_;
}

void frmKeyFrom::KeyboardWithDisplay()
{
    frmKeyboardWithDisplay& dialog = keyboard();
    if (frmMain* main = mainWindow()) {
        dialog.AddKeyCaption = main->cmdAddKey->text();
        dialog.StoreKeysCaption = main->cmdEncryptStoredKeys->text();
        dialog.FetchKeysCaption = main->cmdDecryptStoredKeys->text();
        const bool master = dialog.blnEncryptingKeyList || dialog.blnDecryptingKeyList;
        const QRect frame = main->frameGeometry();
        dialog.resize(frame.width(), dialog.height());
        dialog.move(frame.left(),
                    frame.top()
                        + twipsToPixels(master ? DialogOffsetMasterKey : DialogOffsetAddKey));
    }
    desktop().showModal(dialog);
}

int16_t frmKeyFrom::KeyChecksum(QStringView strReducedKey)
{
    return ::KeyChecksum(strReducedKey, &strKeyDigest);
}

void frmKeyFrom::EraseMasterKey()
{
    strMasterKeyAsInput.clear();
    MasterKeyInUseDigest.clear();
    EraseKeyDigest();
}

void frmKeyFrom::EraseKeyDigest()
{
    strKeyDigest.clear();
    intKeyChecksum = 0;
    if (keyboard_)
        keyboard_->lblChecksumIs->clear();
}
