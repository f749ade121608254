#pragma once
// velmora-cli's one door into the logic it shares with the window: start-up of the
// catalogue and the cipher library, one message encrypted or decrypted, the key list
// read from its keyfile, one self-test round. Each call answers with the text the
// window would show for a failure, so the terminal can print it instead.
#include "keys/KeyListEntry.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class UniformSource;

// Empty when the step succeeded; otherwise the window's message for the failure.
struct CoreResult {
    QString message;
    bool ok() const { return message.isEmpty(); }
};

// Where velmora keeps its settings, and what they say.
struct CliSettings {
    QString keyfilePath; // from the parameters file, else the default place
};

// Loads the catalogue in the given language and binds the cipher library.
CoreResult StartCore(int16_t languageIndex);
// Gives the cipher library's work areas back.
void StopCore();

// The settings of the window's parameters file; the keyfile falls back to its default
// place, and languageIndex is kept when the file names no language.
CliSettings ReadCliSettings(int16_t& languageIndex);

// The text with this number in the current language.
QString CoreText(int number);

// The window's verdict on a typed key.
bool IsAdmissibleKey(const QString& typedKey);
// The four-digit checksum two correspondents compare for a typed key.
int KeyChecksumFor(const QString& typedKey);
// A stored added-on day as the key list shows it.
QString AddedOnText(int32_t day);

// Encrypts text (line breaks LF, CR LF or CR) and the files at attachPaths under the typed key
// into armoured CR LF lines.
CoreResult EncryptMessage(const QString& text, const QStringList& attachPaths,
                          const QString& typedKey, QByteArray& armour);

struct ReceivedFile {
    QString name; // made safe for saving, as the window offers it
    QByteArray content;
};
struct ReceivedMessage {
    QString text; // line breaks LF
    std::vector<ReceivedFile> files;
};
// Finds the armoured block in mail (single-byte or UTF-8 text), decrypts it under the
// typed key and splits it into text and files.
CoreResult DecryptMessage(const QByteArray& mail, const QString& typedKey,
                          ReceivedMessage& message);

// The key list of the keyfile at path, decrypted under the typed master key. A keyfile
// that is missing gives the window's message for it; an incomplete list gives the
// entries that could be read and, in warning, the window's note on it.
CoreResult ReadKeyList(const QString& path, const QString& typedMasterKey,
                       std::vector<ListEntry>& entries, QString& warning);
// True when a keyfile exists at path.
bool KeyfileExists(const QString& path);
// The window's message for a keyfile that is not there.
QString MissingKeyfileMessage(const QString& path);

// One self-test round as the self-test window runs it: random key, text and files,
// encrypted, decorated, found again, decrypted and compared. summary describes the round.
CoreResult RunSelfTestRound(UniformSource& random, QString& summary);
