#include "platform/ClipboardKeeper.h"

#include "support/FileProc.h"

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

// Starts program as the holder in its own session, with the owner's window and the armour
// on its standard input.
pid_t StartHolder(unsigned long owner, const QByteArray& armour, const QString& program)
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
    // Nothing of velmora's reaches the holder but the pipe: no sockets, no open files, not
    // the terminal or pipe its output went to (a reader waits for the last writer), not
    // its working folder (which could then not be unmounted).
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawn_file_actions_addchdir_np(&actions, "/");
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
    const bool written = failed == 0
                         && WriteAll(pipeFds[1], QByteArray::number(qulonglong(owner)) + '\n') == 0
                         && WriteAll(pipeFds[1], armour) == 0;
    ::close(pipeFds[1]);
    ::sigaction(SIGPIPE, &previous, nullptr);
    return failed == 0 && written ? pid : 0;
}

#ifdef VMR_HAVE_XCB
xcb_connection_t* X11Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

xcb_window_t SelectionOwner(xcb_connection_t* c, const char* selection)
{
    const xcb_atom_t atom = Atom(c, selection);
    if (atom == XCB_ATOM_NONE)
        return XCB_WINDOW_NONE;
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
        c, xcb_get_selection_owner(c, atom), nullptr);
    const xcb_window_t owner = reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
    std::free(reply);
    return owner;
}
#endif

// Points standard input, output and error at /dev/null and leaves the working folder: the
// holder outlives velmora and must keep nothing of where it was started.
void LetGoOfStartingPlace()
{
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null >= 0) {
        for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
            ::dup2(null, fd);
        if (null > STDERR_FILENO)
            ::close(null);
    }
    if (::chdir("/") != 0) {
        // "/" is always there; nothing else to try.
    }
}

// Sets the armour on the clipboard only while owner, velmora's clipboard window, still
// holds it: the user may have copied something newer since velmora started the holder.
// The server is held meanwhile, so no other program's copy can come between the check and
// the claim. Without X11 there is no owner to check against (owner 0).
bool ClaimFromOwner(unsigned long owner, const QString& armour)
{
#ifdef VMR_HAVE_XCB
    if (xcb_connection_t* c = X11Connection()) {
        xcb_grab_server(c);
        const bool current = owner != 0 && SelectionOwner(c, "CLIPBOARD") == xcb_window_t(owner);
        if (current)
            QGuiApplication::clipboard()->setText(armour);
        xcb_ungrab_server(c);
        xcb_flush(c);
        return current;
    }
#endif
    Q_UNUSED(owner);
    QGuiApplication::clipboard()->setText(armour);
    return true;
}

} // namespace

unsigned long ClipboardOwnerWindow()
{
#ifdef VMR_HAVE_XCB
    if (xcb_connection_t* c = X11Connection())
        return SelectionOwner(c, "CLIPBOARD");
#endif
    return 0;
}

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
    if (xcb_connection_t* c = X11Connection())
        return SelectionOwner(c, "CLIPBOARD_MANAGER") != XCB_WINDOW_NONE;
#endif
    return false;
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
    const pid_t holder = StartHolder(ClipboardOwnerWindow(), armour.toLatin1(), program);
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
    QByteArray input;
    char chunk[16384];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        input.append(chunk, qsizetype(n));
        if (input.size() > MaxHeldBytes)
            return 1;
    }
    LetGoOfStartingPlace();
    // The first line names velmora's clipboard window, the rest is the armour.
    const qsizetype lineEnd = input.indexOf('\n');
    bool numeric = false;
    const unsigned long owner = lineEnd > 0 ? input.left(lineEnd).toULong(&numeric) : 0;
    const QByteArray armour = input.mid(lineEnd + 1);
    if (!numeric || armour.isEmpty())
        return 1;

    QGuiApplication app(argc, argv);
    if (!ClaimFromOwner(owner, QString::fromLatin1(armour)))
        return 0; // a newer copy is on the clipboard: nothing to keep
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
