#include "platform/ClipboardKeeper.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>
#include <QTimer>

#ifdef VMR_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace {

// Far above the largest armoured message; anything longer is not armour from velmora.
constexpr qsizetype MaxHeldBytes = 1024 * 1024;
// How long the end of velmora waits for the holder to take the clipboard.
constexpr int HandOverMs = 3000;

bool WriteAll(int fd, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

// Starts program as the holder in its own session, with the armour on its standard input.
pid_t StartHolder(const QByteArray& armour, const QString& program)
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return 0;
    const QByteArray path = program.toLocal8Bit();
    char* argv[] = {const_cast<char*>(path.constData()), const_cast<char*>(HoldClipboardArgument),
                    nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
    // Nothing of velmora's reaches the holder but the pipe: no sockets, no open files.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own session: closing the terminal velmora was started from does not end it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const int failed = ::posix_spawn(&pid, path.constData(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(pipeFds[0]);

    // A holder that ended early must not end velmora with SIGPIPE.
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);
    const bool written = failed == 0 && WriteAll(pipeFds[1], armour);
    ::close(pipeFds[1]);
    ::sigaction(SIGPIPE, &previous, nullptr);
    return failed == 0 && written ? pid : 0;
}

} // namespace

bool OwnsClipboardNow()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Qt gives its own data only while the X server names this process the owner, and
    // otherwise a stand-in that fetches from the owner: plain QMimeData means it is ours.
    // Qt's owner flag alone can lag: a taker whose request carried the very time of ours
    // has its notice dropped as stale.
    const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard);
    return clipboard->ownsClipboard() && data && data->metaObject() == &QMimeData::staticMetaObject;
}

bool ClipboardManagerRuns()
{
#ifdef VMR_HAVE_XCB
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return false;
    xcb_connection_t* c = x11->connection();
    static const char name[] = "CLIPBOARD_MANAGER";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr);
    if (!atom)
        return false;
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        c, xcb_get_selection_owner(c, selection), nullptr);
    const bool runs = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return runs;
#else
    return false;
#endif
}

pid_t KeepArmourOnClipboard(const QString& armour, const QString& program)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Only what velmora itself put there, and only while it is still velmora's: the user
    // may have copied something else since, here or in another program.
    if (armour.isEmpty() || !OwnsClipboardNow() || clipboard->text() != armour)
        return 0;
    if (ClipboardManagerRuns())
        return 0;
    const pid_t holder = StartHolder(armour.toLatin1(), program);
    if (holder == 0)
        return 0;
    // Until the holder owns it, the clipboard still needs velmora.
    const QDeadlineTimer deadline(HandOverMs);
    while (OwnsClipboardNow() && !deadline.hasExpired()) {
        QGuiApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return holder;
}

int HoldClipboard(int argc, char** argv)
{
    QByteArray armour;
    char chunk[16384];
    for (;;) {
        const size_t n = std::fread(chunk, 1, sizeof chunk, stdin);
        if (n == 0)
            break;
        armour.append(chunk, qsizetype(n));
        if (armour.size() > MaxHeldBytes)
            return 1;
    }
    if (armour.isEmpty())
        return 1;

    QGuiApplication app(argc, argv);
    QGuiApplication::clipboard()->setText(QString::fromLatin1(armour));
    if (!OwnsClipboardNow())
        return 1;
    const auto endWhenTaken = [] {
        if (!OwnsClipboardNow())
            QCoreApplication::quit();
    };
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, &app, endWhenTaken);
    // A change the notice missed is found within a second.
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &app, endWhenTaken);
    check.start(1000);
    return app.exec();
}
