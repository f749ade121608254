#pragma once
// The key details window and the keyfile location dialog, created on first use as
// children of the main window and kept (hidden) between uses.
#include "ui/frmKeyDetails.h"
#include "ui/frmSpecifyKeyfilePath.h"

frmKeyDetails& keyDetailsWindow();
frmSpecifyKeyfilePath& keyfilePathWindow();
