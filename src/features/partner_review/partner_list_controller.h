#pragma once

#include "models/partner/partner_application.h"
#include "platform/controller/controller.h"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace nestvale {

class PartnerRepository;

/// A list of investment applications filtered by status and type, for the
/// operator. The partner routes register it; no page shows it yet.
class PartnerListController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by PartnerBinding")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY hasMoreChanged)

public:
    explicit PartnerListController(PartnerRepository& partners, QObject* parent = nullptr);

    const QList<PartnerApplication>& applications() const { return _applications; }
    bool isLoading() const { return _isLoading; }
    bool hasMore() const { return _hasMore; }
    int page() const { return _page; }

    /// Each filter is sent only when not empty.
    QString statusFilter;
    QString typeFilter;

    /// Appends the server's one reply; there is nothing more after it.
    Q_INVOKABLE void loadApplications();

signals:
    void isLoadingChanged();
    void hasMoreChanged();
    void applicationsChanged();

protected:
    void onInit() override;

private:
    QCoro::Task<> load(Live live);

    PartnerRepository& _partners;
    QList<PartnerApplication> _applications;
    bool _isLoading = false;
    bool _hasMore = true;
    int _page = 1;
};

} // namespace nestvale
