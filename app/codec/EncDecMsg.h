#pragma once
// Sending and receiving a message: the envelope built from the window's text and file
// slots, encrypted and armoured; and the reverse, from received mail text back into the
// window. Every failure is shown to the user where it happens.
#include "codec/Extraction.h"
#include "codec/MessageWindow.h"

#include <QByteArray>
#include <QString>

// Builds EnvelopeText from the window's text and slots, encrypts it under the selected key
// and armours it into ArmouredText. Result: the armoured text's length, or 0 or less when
// nothing was produced (the user has been told why).
int BuildAndEncryptMessage(MessageWindow& window);

// Encrypts EnvelopeText under the 64-character cipher key into ArmouredText and armours
// it; result as for BuildAndEncryptMessage.
int EncryptAndArmour(const QString& key, SelfTestLink& test);

// The key of the entry selected in the key box.
QString GetSelectedKey(const MessageWindow& window);

// Reads the whole file into out; "" on success, else an error text.
QString ReadFileBytes(const QString& path, QByteArray& out);

// The size-limit message: s, then the limit in bytes and kilobytes.
void TooLargeErrMsg(const QString& s);

// The message shown when the text holds a character the envelope cannot carry, naming the
// character at index (with its code point, which also names an invisible one).
QString NonCp1252Message(const QString& text, int index);

// The message refusing an attached file's name (without its folder) that a message cannot
// carry: a tab or other control character, named by its code point, or a character outside
// Windows-1252. Empty when the name can be sent.
QString FileNameRefusal(const QString& name);

// Finds the armoured block in ArmouredText, unarmours, decrypts and splits it into the
// window. True when all of it succeeded.
bool DecryptClipboardMessage(MessageWindow& window);

// The armoured block in ArmouredText (trimmed in place first), or "" when there is none.
QByteArray FindArmouredBlock();

// True when code is a character of the current armour alphabet. With no alphabet built
// (an internal fault) the program reports it and ends.
bool IsArmourCharacter(int code);
