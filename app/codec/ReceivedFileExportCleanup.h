#pragma once
// The folders that dragged-out received files are written to go with the program however
// it ends: on return from main, on exit() (Qt's own end when the X server goes away), and
// on SIGTERM, SIGINT, SIGHUP and SIGQUIT. What no handler can catch (SIGKILL, a crash, a
// power cut) the next start removes: a running program holds a lock on its folder, so a
// folder without one is left over from a run that has ended.
#include <QByteArray>
#include <QString>
#include <QStringList>

// The folders, of this user alone and readable by no one else, that export folders are
// made in: the session's runtime folder, else velmora's folder in the user's cache.
QStringList ExportBaseCandidates();
// The first candidate that is such a folder, made when it has to be; empty with error set
// (text 451) when there is none.
QString ExportBase(QString& error);

// Has folder removed on every end the process can catch, until ForgetOnExit.
void RemoveOnExit(const QByteArray& folder);
void ForgetOnExit(const QByteArray& folder);

// Removes folder and everything in it, never following a link. Safe in a signal handler:
// system calls only, no memory allocated.
void RemoveFolderNow(const char* folder);

// Removes the export folders in base that belong to this user and hold no lock.
void RemoveLeftoverExports(const QString& base);

// The name every export folder has: ExportFolderPrefix and six characters.
inline constexpr char ExportFolderPrefix[] = "velmora-";
