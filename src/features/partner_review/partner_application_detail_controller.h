#pragma once

#include "models/partner/partner_application.h"
#include "platform/controller/controller.h"

#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace nestvale {

class AuthService;
class PartnerRepository;

/// Tells the operator's review lists that a decision taken on a detail page
/// went through after that page was closed, so the list on show loads again.
class PartnerReviewNotices : public QObject
{
    Q_OBJECT

public:
    static PartnerReviewNotices& instance();

signals:
    /// `programme`: "INVESTMENT" or "REGIONAL".
    void decidedAfterClose(const QString& programme);

private:
    using QObject::QObject;
};

/// One partner application of either programme for the platform operator:
/// its fields and materials, and the review decisions its status offers.
/// A decision waits for its reply before another can start; closing the
/// page after one answers "refresh" so that the list beneath loads again.
/// A decision runs on when the page is closed meanwhile: its outcome is
/// still told, and the lists hear of it (PartnerReviewNotices).
class PartnerApplicationDetailController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by PartnerApplicationDetailBinding")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool hasApplication READ hasApplication NOTIFY applicationChanged)
    /// id, applyUserId, tenure (texts), typeLabel, statusLabel, resourceCount
    /// (0 when absent), description (absent: none), materials (maps with
    /// kind "VIDEO", "IMAGE" or "FILE" and address, a web address or empty)
    /// and actions (the review decisions of its status, see
    /// partnerReviewActionList).
    Q_PROPERTY(QVariantMap application READ applicationMap NOTIFY applicationChanged)
    /// A decision is on its way: the decision buttons wait for it.
    Q_PROPERTY(bool deciding READ deciding NOTIFY decidingChanged)

public:
    PartnerApplicationDetailController(PartnerRepository& partners, AuthService& session,
                                       std::optional<qint64> applicationId, QString applicationType,
                                       QString objectStoreBase, QObject* parent = nullptr);

    bool isLoading() const { return _isLoading; }
    bool hasApplication() const { return _application.has_value(); }
    const std::optional<PartnerApplication>& application() const { return _application; }
    QVariantMap applicationMap() const;
    bool deciding() const { return _deciding.isOn(); }

    Q_INVOKABLE void fetchApplicationDetails();
    /// Sends `status` with `feedback` (an empty one is not sent).
    Q_INVOKABLE void approveApplication(const QString& status, const QString& feedback = {});
    /// The button of `decision`: asks for the feedback or a confirmation
    /// where the decision needs one, then sends it.
    Q_INVOKABLE void takeDecision(const QString& decision);
    /// Closes the page: "refresh" after a decision went through, else nothing.
    Q_INVOKABLE void goBack();

signals:
    void isLoadingChanged();
    void applicationChanged();
    void decidingChanged();

protected:
    void onInit() override;

private:
    QCoro::Task<> load(Live live);
    /// Holds only what outlives the page: a copy of the repository (over
    /// the permanent client) and a guarded pointer to the page.
    static QCoro::Task<> decide(QPointer<PartnerApplicationDetailController> page, PartnerRepository partners,
                                QString programme, qint64 id, QString status, std::optional<QString> feedback);
    QCoro::Task<> ask(Live live, QString decision);
    void setIsLoading(bool on);
    /// Where a material's picture loads from; empty: nowhere.
    QString pictureAddress(const QString& uri) const;

    PartnerRepository& _partners;
    AuthService& _session;
    const std::optional<qint64> _applicationId;
    const QString _applicationType;
    const QString _objectStoreBase;
    std::optional<PartnerApplication> _application;
    bool _isLoading = true;
    bool _loadRunning = false;
    bool _decided = false;
    BusyFlag _deciding;
};

} // namespace nestvale
