/*
 * Gives the root folder as the fallback base for the program's folder.
 */
#include "support/DiskProc.h"

QString FirstFixedDrive() { return QStringLiteral("/"); }
