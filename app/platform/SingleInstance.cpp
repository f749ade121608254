#include "platform/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <unistd.h>

namespace {

constexpr int ConnectMs = 1000;

} // namespace

SingleInstance::SingleInstance(QString name) : name_(std::move(name)) {}

QString SingleInstance::DefaultName()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(QStringLiteral("velmora-%1.socket").arg(::getuid()));
}

bool SingleInstance::claim()
{
    // Two starts at the same moment must not both take the socket.
    QLockFile lock(name_ + QStringLiteral(".lock"));
    lock.tryLock(2 * ConnectMs);

    QLocalSocket running;
    running.connectToServer(name_);
    if (running.waitForConnected(ConnectMs)) {
        running.write("front\n");
        running.waitForBytesWritten(ConnectMs);
        running.disconnectFromServer();
        return false;
    }
    // Nobody answers: what is there is left over from a run that did not end cleanly.
    QLocalServer::removeServer(name_);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(name_))
        return true; // without the guard velmora still works
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* caller = server_.nextPendingConnection()) {
            connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
            emit activationRequested();
        }
    });
    return true;
}
