#pragma once
// Runs the built velmora-cli as its own process, in a session without a terminal, with
// standard input from bytes and, when given, a master key on descriptor 3.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <sys/types.h>

struct CliRun {
    int status = -1; // exit status; -1 when the program did not exit normally (or in time)
    QByteArray out;  // standard output
    QString err;     // standard error, UTF-8
};

// Where a standard stream of the program goes.
enum class Stream {
    File,       // a file of the test's (standard input: holding input)
    Pipe,       // standard input: input through a pipe, closed after it; standard output:
                // a pipe the test reads, or not, in whileRunning
    Closed,     // not open at all
    Full,       // /dev/full: every write fails, the disk is full
    BrokenPipe, // a pipe whose reader has gone
};

struct CliCall {
    QStringList args;
    QByteArray input;                       // standard input
    std::optional<QByteArray> masterKey;    // on descriptor 3 when given
    std::map<QString, QString> environment; // added to or replacing the test's own
    Stream in = Stream::File;
    Stream out = Stream::File;
    QString descriptor3; // a file or device opened on descriptor 3 instead of masterKey
    // Called while the program runs, with its process and, for Stream::Pipe, the reading
    // end of its standard output (closed when this returns).
    std::function<void(pid_t, int)> whileRunning;
};

CliRun RunCli(const CliCall& call);
