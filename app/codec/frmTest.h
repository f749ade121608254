#pragma once
// The self-test window. It encrypts and decrypts generated messages through the main
// window's own paths; the codec reads its flag and key and reports into it.
#include "codec/SelfTestLink.h"

#include <QDialog>

class frmTest : public QDialog, public SelfTestLink {
    Q_OBJECT
public:
    explicit frmTest(QWidget* parent = nullptr);
};
