#pragma once

#include "platform/controller/controller.h"

#include <QtQml/qqmlregistration.h>

namespace nestvale {

class AuthService;

/// "/partner-selection": the partner programmes' entry. Holds no state; it
/// runs the contact dialog, whose chat needs the current account.
class PartnerSelectionController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the route's binding")

public:
    explicit PartnerSelectionController(AuthService& session, QObject* parent = nullptr);

    /// "联系我们": the contact page, or a chat with the partner service.
    Q_INVOKABLE void showContactDialog();
    /// The chat option of the dialog, once the dialog has closed.
    void openPartnerServiceChat();

private:
    AuthService& _session;
};

} // namespace nestvale
