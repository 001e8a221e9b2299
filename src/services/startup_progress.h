#pragma once

#include <QObject>

namespace nestvale {

/// Where start-up stands. Registered before the first frame; the splash page
/// waits for it before it moves on, and the root view tells the user what
/// start-up found out.
class StartupProgress : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// Every service is registered and the previous session is restored.
    bool isFinished() const { return _finished; }
    /// Called by start-up when its last step is done. `tokensPersist`: the
    /// secret store keeps the token key, so a sign-in outlasts this run.
    void finish(bool tokensPersist);

    /// True once per run, when this run cannot keep a sign-in (the secret
    /// store did not answer) and the user has not been told yet.
    bool takeSignInNotKeptNotice();

signals:
    void finished();

private:
    bool _finished = false;
    bool _noticeDue = false;
};

} // namespace nestvale
