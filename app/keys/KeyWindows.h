#pragma once
// The key details window and the keyfile location dialog, created on first use as
// children of the main window and kept (hidden) between uses.
#include "keys/frmKeyDetails.h"
#include "keys/frmSpecifyKeyfilePath.h"

frmKeyDetails& keyDetailsWindow();
frmSpecifyKeyfilePath& keyfilePathWindow();
