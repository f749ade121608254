#pragma once
// The terminal side of velmora-cli: input read whole from a file or standard input,
// user text decoded from UTF-8, output written whole, and the master key asked on
// the terminal without echo or read from a descriptor a script passes.
#include <QByteArray>
#include <QString>

// Reads the whole input: the file at path, or standard input for "" and "-". At most
// limit bytes are read; a longer input gives the first limit + 1 bytes, so the caller
// can tell it apart. Returns the system's description of a failure, else "".
QString ReadInput(const QString& path, qsizetype limit, QByteArray& bytes);

// The system's description of an error number.
QString SystemErrorText(int err);

// True when path means standard input or output.
bool IsStandardStream(const QString& path);

// Writes all of bytes to standard output; the system's description of a failure, else "".
QString WriteStandardOutput(const QByteArray& bytes);

// The first line of a file, without its line break.
QString ReadFirstLine(const QString& path, QString& text);

struct MasterKeyRead {
    bool noTerminal = false; // there is no terminal to ask on
    QString error;           // the system's description of a failure, else ""
};
// The master key: from descriptor fd up to its first line break, or, with fd < 0, typed
// on the controlling terminal after prompt with echo off. The caller wipes key.
MasterKeyRead ReadMasterKey(int fd, const QString& prompt, QString& key);
