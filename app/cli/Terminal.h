#pragma once
// The terminal side of velmora-cli: input read whole from a file or standard input,
// user text decoded from UTF-8, output written whole, and the master key asked on
// the terminal without echo or read from a descriptor a script passes.
#include "support/FileProc.h"

#include <QByteArray>
#include <QString>

// Puts /dev/null on whichever of standard input, output and error is closed, so that no
// file the program opens later takes their place and receives what is meant for them;
// and lets a closed pipe or a file size limit show as a failed write instead of ending
// the program. Called first thing. False when /dev/null cannot be opened.
bool SetUpStandardStreams();

// Reads the whole input: the file at path, or standard input for "" and "-". At most
// limit bytes are read; a longer input gives the first limit + 1 bytes, so the caller
// can tell it apart. Returns the system's description of a failure, else "".
QString ReadInput(const QString& path, qsizetype limit, QByteArray& bytes);

// Reads the whole file at path, at most limit bytes as ReadInput does, only when it is a
// regular file: a pipe or a device is refused (notRegular) without waiting for it.
QString ReadRegularFile(const QString& path, qsizetype limit, QByteArray& bytes, bool& notRegular);

// True when path means standard input or output.
bool IsStandardStream(const QString& path);

// Writes all of bytes to standard output; the system's description of a failure, else "".
QString WriteStandardOutput(const QByteArray& bytes);

// True when path leads to a regular file.
bool IsRegularFile(const QString& path);

// The first line of a regular file, without its line break.
QString ReadFirstLine(const QString& path, QString& text, bool& notRegular);

// The longest master key line read, in bytes without its line break: far above any key
// typed, and small enough that an endless descriptor is noticed at once.
inline constexpr qsizetype LongestKeyLine = 1024;

struct MasterKeyRead {
    bool noTerminal = false; // there is no terminal to ask on
    bool tooLong = false;    // no line break within LongestKeyLine bytes
    QString error;           // the system's description of a failure, else ""
};
// The master key: from descriptor fd up to its first line break, or, with fd < 0, typed
// on the controlling terminal after prompt with echo off. What follows the line on the
// descriptor stays for the next reader. The caller wipes key.
MasterKeyRead ReadMasterKey(int fd, const QString& prompt, QString& key);
