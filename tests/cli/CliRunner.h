#pragma once
// Runs the built velmora-cli as its own process, in a session without a terminal, with
// standard input from bytes and, when given, a master key on descriptor 3.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

struct CliRun {
    int status = -1; // exit status; -1 when the program did not exit normally
    QByteArray out;  // standard output
    QString err;     // standard error, UTF-8
};

struct CliCall {
    QStringList args;
    QByteArray input;                       // standard input
    std::optional<QByteArray> masterKey;    // on descriptor 3 when given
    std::map<QString, QString> environment; // added to or replacing the test's own
};

CliRun RunCli(const CliCall& call);
