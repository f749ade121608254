/*
 * Starts velmora-cli with posix_spawn and returns its exit status, standard output and standard
 * error to a test. RunCli first writes the input, and the master key when given, into a temporary
 * folder. It then sets descriptors 0 to 3 through spawn file actions, as the call's Stream choices
 * ask, making its own pipes for Stream::Pipe and Stream::BrokenPipe. The child runs in a new
 * session with the test's environment plus the call's entries. After the optional whileRunning
 * hook, the parent polls for the exit, kills the program if it outlasts the limit, and reads both
 * output files back.
 */
#include "CliRunner.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Gives an empty array when the file cannot be opened, as for out when standard output went to a
// pipe, /dev/full or nowhere.
QByteArray ReadBack(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT_TRUE returns from this helper only, so RunCli carries on with the test already
// marked failed.
void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

CliRun RunCli(const CliCall& call)
{
    CliRun run;
    // Deleted with its files when RunCli returns, so out and err are read back before that.
    QTemporaryDir streams;
    const QString in = streams.filePath("in"), out = streams.filePath("out"),
                  err = streams.filePath("err"), key = streams.filePath("key");
    Write(in, call.input);
    if (call.masterKey)
        Write(key, *call.masterKey);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const QByteArray inName = QFile::encodeName(in), outName = QFile::encodeName(out),
                     errName = QFile::encodeName(err), keyName = QFile::encodeName(key),
                     descriptor3 = QFile::encodeName(call.descriptor3);
    // -1 marks an end that is not open, and the cleanup below closes only ends that are.
    int inPipe[2] = {-1, -1}, outPipe[2] = {-1, -1};
    if (call.in == Stream::Pipe) {
        // The input fits the pipe's buffer: written whole before the program starts.
        EXPECT_EQ(::pipe2(inPipe, O_CLOEXEC), 0);
        EXPECT_EQ(::write(inPipe[1], call.input.constData(), size_t(call.input.size())),
                  call.input.size());
        ::close(inPipe[1]);
        // The write end is already closed, so the program sees end of input after the bytes;
        // O_CLOEXEC keeps the parent's ends out of the child, while the descriptor 0 that dup2
        // makes stays open across exec.
        posix_spawn_file_actions_adddup2(&files, inPipe[0], 0);
    } else if (call.in == Stream::Closed) {
        posix_spawn_file_actions_addclose(&files, 0);
    } else {
        posix_spawn_file_actions_addopen(&files, 0, inName.constData(), O_RDONLY, 0);
    }
    if (call.out == Stream::BrokenPipe || call.out == Stream::Pipe) {
        EXPECT_EQ(::pipe2(outPipe, O_CLOEXEC), 0);
        if (call.out == Stream::BrokenPipe) {
            ::close(outPipe[0]);
            // With the only reader closed, the program's writes to descriptor 1 find nobody; -1
            // keeps whileRunning and the cleanup off the closed end.
            outPipe[0] = -1;
        }
        posix_spawn_file_actions_adddup2(&files, outPipe[1], 1);
    } else if (call.out == Stream::Closed) {
        posix_spawn_file_actions_addclose(&files, 1);
    } else {
        posix_spawn_file_actions_addopen(
            &files, 1, call.out == Stream::Full ? "/dev/full" : outName.constData(),
            O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    posix_spawn_file_actions_addopen(&files, 2, errName.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // A given descriptor3 takes the place of masterKey; with neither, descriptor 3 is not set up
    // here.
    if (!call.descriptor3.isEmpty())
        posix_spawn_file_actions_addopen(&files, 3, descriptor3.constData(), O_RDONLY, 0);
    else if (call.masterKey)
        posix_spawn_file_actions_addopen(&files, 3, keyName.constData(), O_RDONLY, 0);
    // A session of its own has no controlling terminal, so no prompt can wait for one.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

    // One value per name: an entry of call.environment replaces the inherited one of that name.
    std::map<QByteArray, QByteArray> env;
    for (char** e = environ; *e; ++e) {
        const QByteArray entry(*e);
        const qsizetype eq = entry.indexOf('=');
        env[entry.left(eq)] = entry.mid(eq + 1);
    }
    for (const auto& [name, value] : call.environment)
        env[name.toUtf8()] = value.toUtf8();
    std::vector<QByteArray> envStrings;
    for (const auto& [name, value] : env)
        envStrings.push_back(name + '=' + value);
    std::vector<char*> envp;
    // The pointers aim into envStrings and argStrings, which are not changed afterwards, so they
    // stay valid through posix_spawn.
    for (QByteArray& s : envStrings)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    std::vector<QByteArray> argStrings{QByteArray(VELMORA_CLI_PATH)};
    for (const QString& a : call.args)
        argStrings.push_back(a.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& s : argStrings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, VELMORA_CLI_PATH, &files, &attributes, argv.data(),
                                    envp.data());
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    // The parent drops the child's ends; with no writer left here, a reader of outPipe[0] sees end
    // of file once the program exits.
    for (const int fd : {inPipe[0], outPipe[1]})
        if (fd >= 0)
            ::close(fd);
    EXPECT_EQ(spawned, 0) << std::strerror(spawned);
    if (spawned == 0 && call.whileRunning)
        call.whileRunning(pid, outPipe[0]);
    if (outPipe[0] >= 0)
        ::close(outPipe[0]);
    // A failed spawn gives status -1 with empty output and error.
    if (spawned != 0)
        return run;
    // A program that waits for ever on what it reads is stopped, so the test fails instead
    // of hanging.
    int wstatus = 0;
    bool ended = false;
    // Polls every 10 ms for up to 60000 ms, about a minute; EINTR only retries.
    for (int waited = 0; waited < 60000 && !ended; waited += 10) {
        const pid_t r = waitpid(pid, &wstatus, WNOHANG);
        ended = r == pid || (r < 0 && errno != EINTR);
        if (!ended)
            ::usleep(10000);
    }
    if (!ended) {
        ::kill(pid, SIGKILL);
        // The blocking wait reaps the killed child; WIFEXITED is false for it, so status becomes
        // -1.
        waitpid(pid, &wstatus, 0);
        ADD_FAILURE() << "velmora-cli did not end: " << call.args.join(' ').toStdString();
    }
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    run.out = ReadBack(out);
    run.err = QString::fromUtf8(ReadBack(err));
    return run;
}
