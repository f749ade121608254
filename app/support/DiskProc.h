#pragma once
#include <QString>

// The folder where the program's folder goes when no application-data folder is found.
// There are no drive letters here: it is the file system's root, "/".
QString FirstFixedDrive();
