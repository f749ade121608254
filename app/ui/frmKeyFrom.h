#pragma once
// The key rules component: the key lengths, the last checksum and digest shown,
// the master key as last typed, and the key entry dialog it opens.
#include "keys/KeyRules.h"
#include "keys/KeyTag.h"
#include "ui/frmKeyboardWithDisplay.h"

#include <QPointer>
#include <QString>
#include <cstdint>

class frmKeyFrom {
public:
    int16_t intMinKeyLength = DefaultMinKeyLength;
    int16_t intMaxKeyLength = DefaultMaxKeyLength;
    int16_t intKeyChecksum = 0;
    SecretText strMasterKeyAsInput;
    KeyDigest strKeyDigest; // digest of the last checksum
    // Tag of the master key the key list was last fetched with or stored under; empty
    // when there is none. Storing under any other key asks for the key twice.
    KeyTag MasterKeyInUseDigest;

    bool KeyIsAdmissible(QStringView strKey) const
    {
        return ::KeyIsAdmissible(strKey, intMinKeyLength);
    }
    static SecretText ReducedKey(QStringView s) { return ::ReducedKey(s); }
    static SecretText ExtendedReducedKey(QStringView s) { return ::ExtendedReducedKey(s); }
    int16_t KeyChecksum(QStringView strReducedKey);

    // Forgets what would let a guess at the last key be tested: its digest, its
    // checksum and the checksum shown.
    void EraseKeyDigest();
    // Forgets the master key as typed, the digest kept to recognise it, and the last
    // digest and checksum.
    void EraseMasterKey();

    // Places the key entry dialog below the main window and shows it modally.
    void KeyboardWithDisplay();

    // The key entry dialog, created on first use and kept.
    frmKeyboardWithDisplay& keyboard();

    frmKeyFrom() = default;
    frmKeyFrom(const frmKeyFrom&) = delete;
    frmKeyFrom& operator=(const frmKeyFrom&) = delete;
    ~frmKeyFrom();

private:
    QPointer<frmKeyboardWithDisplay> keyboard_; // goes with the main window it belongs to
};

// The program's one key rules component.
frmKeyFrom& keyFrom();
