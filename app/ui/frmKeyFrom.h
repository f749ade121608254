#pragma once
// The key rules component: the key lengths, the last checksum and digest shown,
// the master key as last typed, and the key entry dialog it opens.
#include "keys/KeyRules.h"
#include "ui/frmKeyboardWithDisplay.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <cstdint>

class frmKeyFrom {
public:
    int16_t intMinKeyLength = DefaultMinKeyLength;
    int16_t intMaxKeyLength = DefaultMaxKeyLength;
    int16_t intKeyChecksum = 0;
    QString strMasterKeyAsInput;
    QByteArray strKeyDigest; // 16 digest bytes of the last checksum
    // Digest of the master key the key list was last fetched with or stored under; empty
    // when there is none. Storing under any other key asks for the key twice.
    QByteArray MasterKeyInUseDigest;

    bool KeyIsAdmissible(const QString& strKey) const { return ::KeyIsAdmissible(strKey, intMinKeyLength); }
    static QString ReducedKey(const QString& s) { return ::ReducedKey(s); }
    static QString ExtendedReducedKey(const QString& s) { return ::ExtendedReducedKey(s); }
    int16_t KeyChecksum(const QString& strReducedKey) { return ::KeyChecksum(strReducedKey, &strKeyDigest); }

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
