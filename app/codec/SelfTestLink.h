#pragma once
// What the message codec shares with the self-test window: the window sets the flag and
// the key of its round, the codec reports its failures and the text it decrypted.
#include <QString>

struct SelfTestLink {
    bool blnTest = false;  // a self-test round is running
    QString strTestErrMsg; // text of the last failure
    QString strRandomKey;  // the key of the current round
    QString strTestText2;  // the text portion decryption produced
};
