#pragma once

#include <QObject>

namespace nestvale {

class AuthService;

/// Where the pages go when the session changes: the dashboard as the only
/// page after a switch, the entry choice after a sign-out, and a snackbar
/// when a switch found no token. The session itself never navigates.
class SessionNavigator : public QObject
{
    Q_OBJECT

public:
    /// Follows `session` while both exist.
    explicit SessionNavigator(AuthService& session, QObject* parent = nullptr);
};

} // namespace nestvale
