#include "platform/SingleInstance.h"

#include "support/Folder.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <utility>

namespace {

// A running velmora takes a call at once; a stuck one is not waited for.
constexpr int AnswerMs = 1000;
constexpr int LockMs = 2000;
constexpr int CallerMs = 2000; // a caller has this long to say what it wants
constexpr int MaxCallers = 8;  // callers served at once; more are turned away
constexpr int RequestLength = sizeof(SingleInstance::FrontRequest) - 1;

// A file descriptor that is closed when it goes, keeping errno for the caller.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ < 0)
            return;
        const int saved = errno;
        ::close(fd_);
        errno = saved;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

bool FillAddress(const QByteArray& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return true;
}

const sockaddr* AsAddress(const sockaddr_un& address)
{
    return reinterpret_cast<const sockaddr*>(&address);
}

// The caller at the other end of the socket is this same user.
bool IsOwnPeer(int fd)
{
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0
           && peer.uid == ::geteuid();
}

// Held while a start decides between asking the running velmora and taking the socket,
// so two starts at the same moment never both take it.
class FolderLock {
public:
    FolderLock(int folderFd, const QByteArray& name)
        : fd_(::openat(folderFd, name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600))
    {
        if (fd_.get() < 0)
            return; // deciding without the lock is still better than not starting
        const QDeadlineTimer deadline(LockMs);
        while (::flock(fd_.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK
               && !deadline.hasExpired())
            ::usleep(10'000);
    }

private:
    Fd fd_; // closing it lets the lock go
};

} // namespace

// One connected later start: read at most the request's few bytes, then let it go.
class SingleInstance::Caller : public QObject {
public:
    Caller(int fd, SingleInstance* owner)
        : QObject(owner), fd_(fd), owner_(owner), readable_(fd, QSocketNotifier::Read, this)
    {
        connect(&readable_, &QSocketNotifier::activated, this, [this] { read(); });
        QTimer::singleShot(CallerMs, this, [this] { end(false); });
    }
    ~Caller() override
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

private:
    void read()
    {
        // One byte more than the request, so a caller that sends more is seen at once.
        char chunk[RequestLength + 1];
        for (;;) {
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            if (n <= 0 || received_ + n > RequestLength
                || std::memcmp(chunk, FrontRequest + received_, size_t(n)) != 0) {
                end(false);
                return;
            }
            received_ += int(n);
            if (received_ == RequestLength) {
                end(true);
                return;
            }
        }
    }

    void end(bool askedForFront)
    {
        if (fd_ < 0)
            return;
        readable_.setEnabled(false);
        ::close(fd_); // the caller learns at once that nothing more is read
        fd_ = -1;
        owner_->callerEnded(this, askedForFront);
    }

    int fd_;
    SingleInstance* owner_;
    QSocketNotifier readable_;
    int received_ = 0;
};

SingleInstance::SingleInstance(QString socketPath) : path_(std::move(socketPath)) {}

SingleInstance::~SingleInstance()
{
    if (listener_ < 0)
        return;
    delete listening_;
    ::close(listener_);
    // A socket a later velmora has put in this one's place stays.
    struct stat info {};
    const QByteArray path = QFile::encodeName(path_);
    if (::lstat(path.constData(), &info) == 0 && info.st_dev == socketDevice_
        && info.st_ino == socketInode_)
        ::unlink(path.constData());
}

QString SingleInstance::DefaultSocketPath()
{
    const QByteArray uid = QByteArray::number(::geteuid());
    for (const QByteArray& runtime : {qgetenv("XDG_RUNTIME_DIR"), "/run/user/" + uid})
        if (IsPrivateFolder(runtime))
            return QFile::decodeName(runtime + "/velmora-" + uid + ".socket");
    // No runtime folder: a folder among the user's own files. The socket is named after
    // the machine, since one home folder may serve several.
    const QByteArray cache = QFile::encodeName(CacheHomePath());
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    const QByteArray name = host[0] != '\0' && std::strchr(host, '/') == nullptr ? host : "velmora";
    return QFile::decodeName(cache + "/velmora/" + name + ".socket");
}

SingleInstance::Claim SingleInstance::unguarded(const QString& folder, int systemError)
{
    trouble_ = {folder, systemError};
    return Claim::Unguarded;
}

SingleInstance::Claim SingleInstance::claim()
{
    const QByteArray path = QFile::encodeName(path_);
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? path.left(slash) : QByteArray("/");
    const QString folderName = QFile::decodeName(folder);
    sockaddr_un address;
    if (slash < 0 || !FillAddress(path, address))
        return unguarded(folderName, ENAMETOOLONG);

    // Only a folder nobody else can enter: in a shared one, another user could answer in
    // this user's place, or keep the socket's name taken.
    MakePrivateFolders(folder);
    const Fd folderFd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat info {};
    if (folderFd.get() < 0 || ::fstat(folderFd.get(), &info) != 0)
        return unguarded(folderName, errno);
    if (!IsPrivate(info))
        return unguarded(folderName, 0);

    const FolderLock lock(folderFd.get(), path.mid(slash + 1) + ".claim");
    const Fd running(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (running.get() < 0)
        return unguarded(folderName, errno);
    const timeval wait{AnswerMs / 1000, (AnswerMs % 1000) * 1000};
    ::setsockopt(running.get(), SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    if (::connect(running.get(), AsAddress(address), sizeof address) == 0) {
        if (IsOwnPeer(running.get())) {
            ::send(running.get(), FrontRequest, RequestLength, MSG_NOSIGNAL);
            return Claim::Deferred;
        }
        // Another user's socket has no place in this user's folder: it is replaced below.
    } else if (errno != ECONNREFUSED && errno != ENOENT) {
        // A velmora that does not answer in time is not replaced behind its back.
        return unguarded(folderName, errno);
    }
    // Nobody of this user answers: what is there is left over from a run that did not end
    // cleanly, or is not this user's.
    if (!listen(address))
        return unguarded(folderName, errno);
    return Claim::First;
}

bool SingleInstance::listen(const sockaddr_un& address)
{
    ::unlink(address.sun_path);
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (fd.get() < 0 || ::bind(fd.get(), AsAddress(address), sizeof address) != 0
        || ::listen(fd.get(), MaxCallers) != 0)
        return false;
    struct stat info {};
    if (::lstat(address.sun_path, &info) == 0) {
        socketDevice_ = info.st_dev;
        socketInode_ = info.st_ino;
    }
    listener_ = fd.release();
    return true;
}

void SingleInstance::answerLaterStarts()
{
    if (listener_ < 0 || listening_)
        return;
    listening_ = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
    connect(listening_, &QSocketNotifier::activated, this, [this] { acceptCallers(); });
}

void SingleInstance::acceptCallers()
{
    for (;;) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                // Out of descriptors, say: the caller waits, and velmora does not spin on it.
                listening_->setEnabled(false);
                QTimer::singleShot(CallerMs, listening_, [this] { listening_->setEnabled(true); });
            }
            return;
        }
        // Only the user's own later starts are heard; beyond a few at once, none.
        if (callers_ >= MaxCallers || !IsOwnPeer(fd)) {
            ::close(fd);
            continue;
        }
        ++callers_;
        new Caller(fd, this);
    }
}

void SingleInstance::callerEnded(Caller* caller, bool askedForFront)
{
    --callers_;
    caller->deleteLater();
    if (askedForFront)
        emit activationRequested();
}
