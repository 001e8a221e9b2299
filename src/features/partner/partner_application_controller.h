#pragma once

#include "features/partner/partner_attachments.h"
#include "platform/controller/controller.h"

#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace nestvale {

class FileRepository;
class PartnerRepository;
class TenantRepository;

/// "/partner/apply/investment" and "/partner/apply/regional/:tenantId": one
/// application to a partner programme, its files uploaded first.
class PartnerApplicationController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the route's binding")
    /// A submission is running.
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isSuccess READ isSuccess NOTIFY isSuccessChanged)
    /// "REGIONAL" or "INVESTMENT" (another value when the route gave one).
    Q_PROPERTY(QString applicationType READ applicationType CONSTANT)
    Q_PROPERTY(QString tenure READ tenure WRITE setTenure NOTIFY tenureChanged)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY descriptionChanged)
    Q_PROPERTY(QString selectedSource READ selectedSource WRITE setSelectedSource NOTIFY selectedSourceChanged)
    Q_PROPERTY(QString otherSource READ otherSource WRITE setOtherSource NOTIFY otherSourceChanged)
    Q_PROPERTY(QString reference READ reference WRITE setReference NOTIFY referenceChanged)
    Q_PROPERTY(QStringList sourceOptions READ sourceOptions CONSTANT)
    /// Roles of AttachmentListModel.
    Q_PROPERTY(nestvale::AttachmentListModel* selectedFiles READ selectedFiles CONSTANT)

public:
    /// `params`: the route's path parameters ("tenantId", or "type").
    PartnerApplicationController(PartnerRepository& partners, FileRepository& files, TenantRepository& tenants,
                                 QVariantMap params, QObject* parent = nullptr);

    bool isLoading() const { return _loading.isOn(); }
    bool isSuccess() const { return _success; }
    QString applicationType() const { return _applicationType; }
    std::optional<qint64> tenantId() const { return _tenantId; }
    QString tenure() const { return _tenure; }
    void setTenure(const QString& text);
    QString description() const { return _description; }
    void setDescription(const QString& text);
    QString selectedSource() const { return _selectedSource; }
    void setSelectedSource(const QString& text);
    QString otherSource() const { return _otherSource; }
    void setOtherSource(const QString& text);
    QString reference() const { return _reference; }
    void setReference(const QString& text);
    QStringList sourceOptions() const;
    AttachmentListModel* selectedFiles() const { return _files; }

    /// The tenure field's message for `text`, empty when it passes. Both
    /// programmes take a positive whole number of years; the investment
    /// programme only multiples of 5.
    Q_INVOKABLE QString tenureError(const QString& text) const;

    /// Appends a chosen file, its kind taken from its extension.
    Q_INVOKABLE void addFile(const QString& path);
    /// Removes the tapped entry only, also when the same file is chosen twice.
    Q_INVOKABLE void removeFile(int index);
    Q_INVOKABLE void pickPicture();
    Q_INVOKABLE void pickVideo();
    /// Sends the application unless one is already on its way.
    Q_INVOKABLE void applyForPartner();
    /// "重新尝试": back to the form, every value kept.
    Q_INVOKABLE void retry();

signals:
    void isLoadingChanged();
    void isSuccessChanged();
    void tenureChanged();
    void descriptionChanged();
    void selectedSourceChanged();
    void otherSourceChanged();
    void referenceChanged();

protected:
    void onInit() override;

private:
    QCoro::Task<> submit(Live live);
    void setSuccess(bool on);

    PartnerRepository& _partners;
    FileRepository& _fileRepository;
    TenantRepository& _tenants;
    QVariantMap _params;
    BusyFlag _loading;
    bool _success = false;
    QString _applicationType;
    std::optional<qint64> _tenantId;
    QString _tenure;
    QString _description;
    QString _selectedSource;
    QString _otherSource;
    QString _reference;
    AttachmentListModel* _files;
};

} // namespace nestvale
