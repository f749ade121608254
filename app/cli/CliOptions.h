#pragma once
// The command line of velmora-cli: one command, then its options. Parsing only checks
// the form; the files and keys named are looked at by the commands.
#include <QString>
#include <QStringList>

enum class CliCommand { None, Encrypt, Decrypt, Keys, SelfTest, Help, Version };

struct CliOptions {
    CliCommand command = CliCommand::None;
    QString keyFile;         // --key-file: the correspondent's key on its first line
    QString keyName;         // --key: an entry of the key list
    QString keyfilePath;     // --keyfile: the key list's file instead of the configured one
    int masterKeyFd = -1;    // --master-key-fd: read the master key from this descriptor
    QStringList attachPaths; // --attach, up to three
    QString inPath;          // --in; empty or "-" is standard input
    QString outPath;         // --out; empty or "-" is standard output
    QString saveTo;          // --save-to: folder for received files
    bool force = false;      // --force: existing files may be replaced
    int rounds = 10;         // --rounds of the self-test

    // A usage error: the catalogue text's number and its arguments (NoCommandGiven when
    // the synopsis alone says it); 0 when there is none.
    int usageText = 0;
    QStringList usageArgs;
};

inline constexpr int NoCommandGiven = -1;

// The most rounds one self-test run makes, as in the window.
inline constexpr int MaxSelfTestRounds = 100000;

CliOptions ParseCliOptions(const QStringList& arguments);
