#include "single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace nestvale {

namespace {

const QByteArray kActivate = QByteArrayLiteral("activate\n");

/// Creates the directory owner-only when it is missing (it will hold the
/// database); an existing one is left as it is.
bool ensureDirectory(const QString& path, QString* error)
{
    const QFileInfo info(path);
    if (info.isDir()) return true;
    if (!QDir().mkpath(info.absolutePath())) {
        *error = QStringLiteral("cannot create %1").arg(info.absolutePath());
        return false;
    }
    if (::mkdir(QFile::encodeName(info.absoluteFilePath()).constData(), S_IRWXU) != 0 && errno != EEXIST) {
        *error =
            QStringLiteral("cannot create %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

} // namespace

SingleInstance::SingleInstance(QString dataDirectory, QObject* parent)
    : QObject(parent), _directory(std::move(dataDirectory))
{
}

SingleInstance::~SingleInstance()
{
    if (_server) _server->close();
    if (_lockFd >= 0) ::close(_lockFd);
}

QString SingleInstance::lockFilePath(const QString& dataDirectory)
{
    return QDir(dataDirectory).filePath(QStringLiteral(".nestvale.lock"));
}

QString SingleInstance::serverName(const QString& dataDirectory)
{
    // Named after the directory, so that each data directory has its own
    // instance; in the user's own runtime folder when there is one, so no
    // other user can stand in for the running instance.
    const QString canonical = QFileInfo(dataDirectory).absoluteFilePath();
    const QString name =
        QStringLiteral("nestvale-") +
        QString::fromLatin1(
            QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // A socket path longer than the system's limit (about 100 bytes) cannot be bound.
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir() && runtime.size() + name.size() < 100)
        return QDir(runtime).filePath(name);
    return name;
}

SingleInstance::Claim SingleInstance::claim(std::chrono::milliseconds patience)
{
    _error.clear();
    if (_lockFd >= 0) return Claim::Held;
    if (!ensureDirectory(_directory, &_error)) return Claim::Unavailable;

    // flock, not a lock file with a process id in it: the system releases it
    // when the holder ends (a crash included), and taking it writes nothing.
    const QString path = lockFilePath(_directory);
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        _error = QStringLiteral("cannot open %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return Claim::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        _lockFd = fd;
        listen();
        return Claim::Held;
    }
    const int lockError = errno;
    ::close(fd);
    if (lockError != EWOULDBLOCK) {
        _error =
            QStringLiteral("cannot lock %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(lockError)));
        return Claim::Unavailable;
    }
    if (askToActivate(patience)) return Claim::RunningElsewhere;
    _error = QStringLiteral("the running instance did not answer");
    return Claim::RunningElsewhereSilent;
}

void SingleInstance::listen()
{
    const QString name = serverName(_directory);
    // We hold the lock, so a socket left under this name belongs to an
    // instance that is gone.
    QLocalServer::removeServer(name);
    _server = new QLocalServer(this);
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!_server->listen(name)) {
        // The app still runs; a later start just cannot bring it to the front.
        _error = _server->errorString();
        return;
    }
    connect(_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = _server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine()) return;
                if (socket->readLine(64) == kActivate) emit activationRequested();
                socket->disconnectFromServer();
            });
        }
    });
}

bool SingleInstance::askToActivate(std::chrono::milliseconds patience)
{
    // The running instance may have taken the lock a moment ago and not be
    // listening yet: try again until the patience runs out.
    const QDeadlineTimer deadline(patience);
    const QString name = serverName(_directory);
    while (true) {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (socket.waitForConnected(int(std::max<qint64>(deadline.remainingTime(), 1)))) {
            socket.write(kActivate);
            const bool sent = socket.waitForBytesWritten(int(std::max<qint64>(deadline.remainingTime(), 1)));
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(200);
            if (sent) return true;
        }
        if (deadline.hasExpired()) return false;
        QThread::msleep(50);
    }
}

} // namespace nestvale
