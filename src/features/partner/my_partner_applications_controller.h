#pragma once

#include "models/partner/partner_application.h"
#include "platform/controller/controller.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace nestvale {

class PartnerRepository;

/// One application of the applicant's list with the programme whose list
/// it came from: that list, not the record's own type field, names its
/// programme and picks where its materials go.
struct ListedPartnerApplication
{
    PartnerApplication record;
    /// "REGIONAL" or "INVESTMENT".
    QString programme;
};

/// "/my-partner-applications": the signed-in user's applications of both
/// programmes, regional ones first, loaded once and again after materials
/// were accepted.
class MyPartnerApplicationsController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the route's binding")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    /// One map per application: id (decimal text), title, subtitle,
    /// programme, needsMaterials.
    Q_PROPERTY(QVariantList applications READ applicationRows NOTIFY applicationsChanged)

public:
    explicit MyPartnerApplicationsController(PartnerRepository& partners, QObject* parent = nullptr);

    bool isLoading() const { return _loading.isOn(); }
    const QList<ListedPartnerApplication>& applications() const { return _applications; }
    QVariantList applicationRows() const;

    /// "提交补充资料" of the application at `index`.
    Q_INVOKABLE void openSupplementaryMaterials(int index);

    QCoro::Task<> refreshApplications();

signals:
    void isLoadingChanged();
    void applicationsChanged();

protected:
    void onInit() override;

private:
    QCoro::Task<> fetch(Live live);

    PartnerRepository& _partners;
    BusyFlag _loading;
    QList<ListedPartnerApplication> _applications;
};

} // namespace nestvale
