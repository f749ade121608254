#pragma once
// The real main window over the codec fixture: encrypt mode, the test key selected.
#include "CodecFixture.h"
#include "ui/frmMain.h"

#include <QComboBox>
#include <QRadioButton>

#include <memory>

class MainWindowTest : public CodecTest {
protected:
    std::unique_ptr<frmMain> w;

    void SetUp() override
    {
        CodecTest::SetUp();
        w = std::make_unique<frmMain>();
        w->cboKeys->addItem(TestEntry);
        w->cboKeys->setCurrentIndex(0);
        w->optEncrypt->setChecked(true);
        w->optEncrypt_Click();
    }
    void TearDown() override
    {
        w.reset();
        CodecTest::TearDown();
    }
};
