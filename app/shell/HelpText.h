#pragma once
// The user guides shown by the help window, built into the program (not catalogue texts).
#include <QString>
#include <QStringList>

// Where the README, the illustrated guide, is installed (share/doc/velmora/README.md).
QString InstalledReadmePath();
// The paragraphs of the guide for language 0 (English) or 1 (German).
QStringList HelpParagraphs(int languageIndex);
// The whole guide: paragraphs separated by one blank line, the last one ending in CR LF.
QString HelpGuide(int languageIndex);
