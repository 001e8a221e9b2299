#pragma once

#include "platform/controller/controller.h"

namespace nestvale {

/// The service-account chooser: opens the registration page of the kind
/// chosen. A registration that succeeds refreshes the session's accounts,
/// which the switcher below shows; its result is not used here.
class ServiceAccountSelectionController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by ServiceAccountSelectionBinding")

public:
    using Controller::Controller;

    Q_INVOKABLE void navigateToGroupRegistration();
    Q_INVOKABLE void navigateToBusinessRegistration();
    Q_INVOKABLE void navigateToOrganizationRegistration();
};

} // namespace nestvale
