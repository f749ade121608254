/*
 * Builds the self-test dialog, naming it "frmTest" as its object name.
 */
#include "codec/frmTest.h"

frmTest::frmTest(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTest"));
}
