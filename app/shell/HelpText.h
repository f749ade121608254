#pragma once
// The user guides shown by the help window, built into the program (not catalogue texts).
#include <QString>
#include <QStringList>

// Where the README, the illustrated guide, is installed (share/doc/velmora/README.md).
QString InstalledReadmePath();
// The README the guide names: the source folder's when velmora runs from its build folder,
// else the installed one.
QString ReadmePath();
// The paragraphs of the guide for language 0 (English) or 1 (German).
QStringList HelpParagraphs(int languageIndex);
// The whole guide: paragraphs separated by one blank line, the last one ending in CR LF.
QString HelpGuide(int languageIndex);
