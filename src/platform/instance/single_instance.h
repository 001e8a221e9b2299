#pragma once

#include <QObject>
#include <QString>

#include <chrono>

class QLocalServer;

namespace nestvale {

/// Keeps a data directory to one running instance of the app. The first
/// start holds a lock on a file in the directory for its whole run and
/// listens on a local socket named after the directory; a later start on the
/// same directory finds the lock held, asks the running instance to come to
/// the front, and must then leave without touching the directory's files.
/// The system drops the lock when its process ends, however it ends.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Claim
    {
        /// This process holds the directory now.
        Held,
        /// Another running instance holds it and was asked to come to the front.
        RunningElsewhere,
        /// Another instance holds it but did not answer.
        RunningElsewhereSilent,
        /// No lock could be made (the directory cannot be written); nothing is held.
        Unavailable,
    };
    Q_ENUM(Claim)

    /// Does no I/O. `dataDirectory` is the directory to keep.
    explicit SingleInstance(QString dataDirectory, QObject* parent = nullptr);
    ~SingleInstance() override;

    /// Takes the directory for this process (creating it, owner-only, when
    /// it is missing), or finds who holds it. Waits at most `patience` for a
    /// running instance to answer.
    Claim claim(std::chrono::milliseconds patience = std::chrono::seconds(2));

    QString dataDirectory() const { return _directory; }
    /// Why the last claim() was not Held, for the message to the user.
    QString errorString() const { return _error; }

    /// The lock file inside the directory.
    static QString lockFilePath(const QString& dataDirectory);
    /// The local socket a running instance listens on for `dataDirectory`.
    static QString serverName(const QString& dataDirectory);

signals:
    /// A later start on the same directory asked this instance to come to the front.
    void activationRequested();

private:
    void listen();
    bool askToActivate(std::chrono::milliseconds patience);

    QString _directory;
    QString _error;
    int _lockFd = -1;
    QLocalServer* _server = nullptr;
};

} // namespace nestvale
