// One velmora per user: a second start finds the first, asks for its window and ends;
// nobody else's socket or folder decides whether velmora starts, and what a caller sends
// is bounded.
#include "platform/SingleInstance.h"
#include "text/ProgramText.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Claim = SingleInstance::Claim;

// Lets events run until done() or the time is up.
bool WaitFor(const std::function<bool()>& done, int ms = 1000)
{
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A first velmora in a private folder of its own, counting the calls for its window.
struct FirstStart {
    QTemporaryDir folder;
    QString path = folder.filePath("velmora.socket");
    SingleInstance instance{path};
    int asked = 0;
    FirstStart()
    {
        QObject::connect(&instance, &SingleInstance::activationRequested, [this] { ++asked; });
    }
    SingleInstance::Claim claim()
    {
        const SingleInstance::Claim result = instance.claim();
        instance.answerLaterStarts();
        return result;
    }
};

sockaddr_un AddressOf(const QString& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return address;
}

// A socket bound to path, not listening.
int Bound(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = AddressOf(path);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    return fd;
}

// A caller connected to the socket at path, as another program of this user would be.
int Connect(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = AddressOf(path);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

long ResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

const passwd* Nobody() { return ::getpwnam("nobody"); }

TEST(SingleInstance, ASecondStartBringsTheFirstToTheFrontAndEnds)
{
    FirstStart first;
    ASSERT_EQ(first.claim(), Claim::First);

    SingleInstance second(first.path);
    EXPECT_EQ(second.claim(), Claim::Deferred);
    EXPECT_TRUE(WaitFor([&] { return first.asked == 1; }));
    SingleInstance third(first.path);
    EXPECT_EQ(third.claim(), Claim::Deferred);
    EXPECT_TRUE(WaitFor([&] { return first.asked == 2; }));
}

// The first start claims before its window exists; a later start in between is heard as
// soon as the first one answers.
TEST(SingleInstance, AStartBeforeTheFirstAnswersIsHeardLater)
{
    FirstStart first;
    ASSERT_EQ(first.instance.claim(), Claim::First);
    SingleInstance second(first.path);
    EXPECT_EQ(second.claim(), Claim::Deferred);
    QCoreApplication::processEvents();
    EXPECT_EQ(first.asked, 0);
    first.instance.answerLaterStarts();
    EXPECT_TRUE(WaitFor([&] { return first.asked == 1; }));
}

TEST(SingleInstance, WhatIsLeftByAnEndedRunDoesNotStopTheNextStart)
{
    for (const bool deadSocket : {false, true}) {
        SCOPED_TRACE(deadSocket ? "a socket nobody listens on" : "a plain file");
        QTemporaryDir folder;
        const QString name = folder.filePath("velmora.socket");
        if (deadSocket)
            ::close(Bound(name)); // as a killed run leaves it
        else
            ASSERT_TRUE(QFile(name).open(QIODevice::WriteOnly));
        SingleInstance next(name);
        EXPECT_EQ(next.claim(), Claim::First);
        SingleInstance later(name);
        EXPECT_EQ(later.claim(), Claim::Deferred);
    }
}

TEST(SingleInstance, ItsSocketGoesWithItButNotASocketThatReplacedIt)
{
    QTemporaryDir folder;
    const QString name = folder.filePath("velmora.socket");
    {
        SingleInstance first(name);
        ASSERT_EQ(first.claim(), Claim::First);
    }
    EXPECT_FALSE(QFileInfo::exists(name));

    int replacement = -1;
    {
        SingleInstance first(name);
        ASSERT_EQ(first.claim(), Claim::First);
        QFile::remove(name);
        replacement = Bound(name);
    }
    EXPECT_TRUE(QFileInfo::exists(name));
    ::close(replacement);
}

// Only a folder of the user's own that nobody else may enter holds the socket; anything
// else leaves velmora running without the guard, and nothing is put into the folder.
TEST(SingleInstance, AFolderOthersCanEnterOrOwnIsRefused)
{
    struct Case {
        const char* what;
        mode_t mode;
        bool ownedByNobody;
    };
    for (const Case& c :
         {Case{"open to all", 0777, false}, Case{"readable by the group", 0750, false},
          Case{"another user's", 0700, true}}) {
        SCOPED_TRACE(c.what);
        if (c.ownedByNobody && (::geteuid() != 0 || !Nobody())) {
            std::puts("  (another user's folder: skipped, needs root and the user nobody)");
            continue;
        }
        QTemporaryDir parent;
        const QString folder = parent.filePath("run");
        ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), c.mode), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.mode), 0); // whatever the umask
        if (c.ownedByNobody) {
            ASSERT_EQ(
                ::chown(QFile::encodeName(folder).constData(), Nobody()->pw_uid, Nobody()->pw_gid),
                0);
        }
        SingleInstance instance(QDir(folder).filePath("velmora.socket"));
        EXPECT_EQ(instance.claim(), Claim::Unguarded);
        EXPECT_EQ(instance.trouble().folder, folder);
        EXPECT_EQ(instance.trouble().systemError, 0);
        EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System
                                         | QDir::NoDotAndDotDot));
    }
}

TEST(SingleInstance, AMissingFolderIsCreatedForTheUserAlone)
{
    QTemporaryDir parent;
    const QString folder = parent.filePath("cache/velmora");
    SingleInstance instance(QDir(folder).filePath("host.socket"));
    EXPECT_EQ(instance.claim(), Claim::First);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, ::geteuid());
}

TEST(SingleInstance, TheDefaultSocketIsNeverInAFolderOthersShare)
{
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
    QTemporaryDir user;
    const QString cache = user.filePath("cache");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));

    QTemporaryDir privateRuntime; // 0700, as a login session makes it
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(privateRuntime.path()));
    EXPECT_EQ(QFileInfo(SingleInstance::DefaultSocketPath()).path(), privateRuntime.path());

    // A runtime folder others may enter, or none at all: the user's cache folder (unless
    // the session's standard runtime folder is there and private).
    const QString shared = user.filePath("shared");
    QDir().mkpath(shared);
    QFile::setPermissions(shared, QFileDevice::Permissions(0x7777));
    for (const QByteArray& runtime : {QFile::encodeName(shared), QByteArray()}) {
        SCOPED_TRACE(runtime.constData());
        if (runtime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", runtime);
        const QString path = SingleInstance::DefaultSocketPath();
        const QString standard = QStringLiteral("/run/user/%1/").arg(::geteuid());
        if (path.startsWith(standard)) {
            // The session's own runtime folder: checked, never touched by a test.
            struct stat info {};
            ASSERT_EQ(::stat(QFile::encodeName(standard).constData(), &info), 0);
            EXPECT_EQ(info.st_uid, ::geteuid());
            EXPECT_EQ(info.st_mode & 077, 0u);
            continue;
        }
        EXPECT_TRUE(path.startsWith(cache + u'/')) << path.toStdString();
        SingleInstance instance(path);
        EXPECT_EQ(instance.claim(), Claim::First);
    }
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    qputenv("XDG_CACHE_HOME", savedCache);
    if (savedCache.isEmpty())
        qunsetenv("XDG_CACHE_HOME");
    if (savedRuntime.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
}

// A listener of another user in the socket's place (only root can put it there) is not
// asked for anything: velmora starts and takes the socket's name.
TEST(SingleInstance, AnotherUsersListenerIsNotDeferredTo)
{
    const passwd* nobody = Nobody();
    if (::geteuid() != 0 || !nobody)
        GTEST_SKIP() << "needs root and the user nobody to listen as another user";
    QTemporaryDir folder;
    const QString path = folder.filePath("velmora.socket");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    const pid_t child = ::fork();
    if (child == 0) {
        // Bound here by root, listening as nobody: its callers see nobody's uid.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = AddressOf(path);
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
            || ::setgid(gid) != 0 || ::setuid(uid) != 0 || ::listen(fd, 8) != 0)
            ::_exit(1);
        char got = 0;
        (void)!::write(ready[1], "x", 1);
        for (;;) {
            const int caller = ::accept(fd, nullptr, nullptr);
            if (caller >= 0 && ::read(caller, &got, 1) > 0)
                ::_exit(3); // it was told something
        }
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the foreign listener did not start";
    ::close(ready[0]);

    SingleInstance instance(path);
    const Claim claim = instance.claim();
    ::usleep(100'000);
    int status = 0;
    const bool toldSomething = ::waitpid(child, &status, WNOHANG) == child;
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    EXPECT_EQ(claim, Claim::First);
    EXPECT_FALSE(toldSomething);
    SingleInstance later(path);
    EXPECT_EQ(later.claim(), Claim::Deferred) << "the socket is velmora's own now";
}

// A few bytes are the whole conversation: the request, and nothing before, after or
// instead of it.
TEST(SingleInstance, OnlyTheExactRequestBringsTheWindowAndTheCallerIsLetGo)
{
    struct Case {
        QByteArray sent;
        int asked;
    };
    FirstStart first;
    ASSERT_EQ(first.claim(), Claim::First);
    for (const Case& c : {Case{"front\n", 1}, Case{"front\nfront\n", 0}, Case{"fr", 0},
                          Case{"back\n!", 0}, Case{"", 0}}) {
        SCOPED_TRACE(c.sent.constData());
        first.asked = 0;
        const int fd = Connect(first.path);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::send(fd, c.sent.constData(), size_t(c.sent.size()), MSG_NOSIGNAL),
                  c.sent.size());
        if (c.sent.size() < 6)
            ::shutdown(fd, SHUT_WR); // a caller that stops short
        // The caller is let go: it reads the end of the connection.
        char reply = 0;
        ssize_t got = -1;
        EXPECT_TRUE(WaitFor([&] {
            got = ::recv(fd, &reply, 1, MSG_DONTWAIT);
            return got == 0 || (got < 0 && errno == ECONNRESET);
        }));
        QCoreApplication::processEvents();
        EXPECT_EQ(first.asked, c.asked);
        ::close(fd);
    }
}

TEST(SingleInstance, ACallerThatSendsOnIsDroppedAndMemoryStaysBounded)
{
    FirstStart first;
    ASSERT_EQ(first.claim(), Claim::First);
    const long before = ResidentKb();
    const int fd = Connect(first.path);
    ASSERT_GE(fd, 0);
    const timeval wait{0, 50'000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);

    constexpr long long Limit = 256LL << 20;
    std::atomic<bool> done = false;
    std::atomic<long long> written = 0;
    std::atomic<int> endedWith = 0;
    std::thread flood([&] {
        const QByteArray chunk(64 * 1024, 'A');
        const QDeadlineTimer deadline(10'000);
        while (written < Limit && !deadline.hasExpired()) {
            const ssize_t n = ::send(fd, chunk.constData(), size_t(chunk.size()), MSG_NOSIGNAL);
            if (n > 0) {
                written += n;
            } else if (errno != EAGAIN && errno != EINTR) {
                endedWith = errno;
                break;
            }
        }
        done = true;
    });
    WaitFor([&] { return done.load(); }, 15'000);
    flood.join();
    ::close(fd);

    EXPECT_TRUE(endedWith == EPIPE || endedWith == ECONNRESET) << std::strerror(endedWith);
    EXPECT_LT(written, 4LL << 20) << "only the socket's own buffers may take bytes";
    EXPECT_LT(ResidentKb() - before, 16 * 1024);
    EXPECT_EQ(first.asked, 0);
}

// The program itself: a second start shows no window, ends with 0 and says why.
TEST(SingleInstance, ASecondVelmoraSaysOnStandardErrorThatItHandedOver)
{
    QTemporaryDir user;
    const QString runtime = user.filePath("run");
    ASSERT_EQ(::mkdir(QFile::encodeName(runtime).constData(), 0700), 0);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), user.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), user.filePath("config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), user.filePath("data"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(QStringLiteral(VELMORA_PATH), {});
    ASSERT_TRUE(first.waitForStarted());
    const bool listening = WaitFor(
        [&] {
            return !QDir(runtime).entryList({QStringLiteral("*.socket")}, QDir::System).isEmpty();
        },
        20'000);

    // It hands over without opening a display at all.
    QProcess second;
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    second.setProcessEnvironment(environment);
    if (listening) {
        second.start(QStringLiteral(VELMORA_PATH), {});
        second.waitForFinished(20'000);
    }
    first.kill();
    first.waitForFinished();
    ASSERT_TRUE(listening) << first.readAllStandardError().toStdString();

    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    const int16_t language = LanguageIndex;
    LanguageIndex = LanguageEnglish;
    EXPECT_EQ(QString::fromUtf8(second.readAllStandardError()),
              QStringLiteral("velmora: ") + GetText(406) + u'\n');
    LanguageIndex = language;
}

} // namespace
