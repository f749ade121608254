#pragma once
// Sending and receiving a message: the envelope built from the window's text and file
// slots, encrypted and armoured; and the reverse, from received mail text back into the
// window. Each command returns what it ended with; the window shows its message.
// Whatever its end, each of the four commands below overwrites the buffers that carried
// the message (work buffer, envelope, decrypted envelope, file read) and has the cipher
// library forget its key and work (_dalb, then _alb); ArmouredText, the received files and
// what the window shows stay.
#include "codec/Extraction.h"
#include "codec/MessageWindow.h"
#include "crypt/MessageBuffers.h"
#include "text/UserMessage.h"

#include <QByteArray>
#include <QString>

#include <optional>

// What a message command ended with.
struct MessageResult {
    // Encryption: the armoured text's length; 0 or a negative code when nothing was
    // produced. Decryption: 1 when the message is in the window, else 0.
    int length = 0;
    // The message to show: why the command failed, or on success the encryption's notice
    // that the message is armoured (none during a self-test round, none for decryption).
    UserMessage message;
    // An internal fault (no armour alphabet): the program ends once the message is shown.
    bool endsProgram = false;

    bool ok() const { return length > 0; }
};

// Builds EnvelopeText from the window's text and slots, encrypts it under the selected key
// and armours it into ArmouredText.
MessageResult BuildAndEncryptMessage(MessageWindow& window, MessageBuffers& buffers);

// Encrypts EnvelopeText under the 64-character cipher key into ArmouredText and armours
// it; result as for BuildAndEncryptMessage.
MessageResult EncryptAndArmour(MessageBuffers& buffers, const QString& key, SelfTestLink& test);

// The key of the entry selected in the key box.
QString GetSelectedKey(const MessageWindow& window);

// Reads the whole file into out; "" on success, else an error text.
QString ReadFileBytes(const QString& path, QByteArray& out);

// The size-limit message: s, then the limit in bytes and kilobytes.
UserMessage TooLargeMessage(const QString& s);

// The message shown when the text holds a character the envelope cannot carry, naming the
// character at index (with its code point, which also names an invisible one).
QString NonCp1252Message(const QString& text, int index);

// The message refusing an attached file's name (without its folder) that a message cannot
// carry: a tab or other control character, named by its code point, or a character outside
// Windows-1252. Empty when the name can be sent.
QString FileNameRefusal(const QString& name);

// The longest clipboard text the decrypt command searches, in characters: far beyond any
// mail, as velmora-cli's limit on what it reads.
inline constexpr qsizetype LargestClipboardText = 64LL * 1024 * 1024;

// The decrypt command on the clipboard's text: refuses an empty, too short or too long
// one, else finds the armoured block in it, unarmours, decrypts and splits it into the
// window.
MessageResult DecryptClipboardMessage(MessageWindow& window, MessageBuffers& buffers,
                                      const QString& received);

// The same from the text already in ArmouredText (the self-test's decorated mail).
MessageResult DecryptArmouredText(MessageWindow& window, MessageBuffers& buffers);

// True when code is a character of the current armour alphabet; nothing when no alphabet
// has been built (an internal fault: see NoArmourAlphabet).
std::optional<bool> IsArmourCharacter(int code);

// The result of that internal fault: text 148, and the program ends.
MessageResult NoArmourAlphabet();
