#pragma once

#include "models/help/help_item_detail_model.h"
#include "models/help/process_instance_item_model.h"
#include "models/help/signature_task.h"
#include "platform/controller/controller.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace nestvale {

class ContentRepository;
class GeographyRepository;

/// One help request in full: the request, its address spelled out from the
/// region codes, its media, and the steps of its handling with the
/// signatures given and those the user still has to give.
///
/// Opened without a usable argument it keeps saying so: a retry shows the
/// same error and asks the server for nothing.
class HelpDetailController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by HelpDetailBinding")
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY detailChanged)
    /// The request: helpId (decimal text), publisherName, avatarUrl,
    /// createTime ("yyyy-MM-dd HH:mm"), content, contact, statusLine.
    Q_PROPERTY(QVariantMap detail READ detailMap NOTIFY detailChanged)
    Q_PROPERTY(QString fullAddress READ fullAddress NOTIFY fullAddressChanged)
    /// The pictures and videos (not the signatures): url, isVideo.
    Q_PROPERTY(QVariantList media READ media NOTIFY detailChanged)
    /// Per step: id, type, createTime, content, status, pending (taskId,
    /// label) and completed (label, url: the picture, empty when none).
    Q_PROPERTY(QVariantList processItems READ processItemsList NOTIFY processChanged)

public:
    /// `argument`: a FeedItem or a map with "contentId". The repositories
    /// outlive the controller; paths are made absolute under `objectStoreBase`.
    HelpDetailController(ContentRepository& contents, GeographyRepository& geography, QString objectStoreBase,
                         const QVariant& argument, QObject* parent = nullptr);

    bool hasDetail() const { return _detail.has_value(); }
    QVariantMap detailMap() const;
    QString fullAddress() const { return _fullAddress; }
    QVariantList media() const;
    QVariantList processItemsList() const;

    /// Loads everything again for the same request.
    Q_INVOKABLE void refreshDetails();
    /// Opens the signature page for one of the user's pending tasks; a
    /// return with "refresh" reloads the page.
    Q_INVOKABLE void navigateToSignaturePage(const QString& taskId);
    /// Opens the player on a video of the media grid.
    Q_INVOKABLE void playVideo(const QString& url);

signals:
    void detailChanged();
    void fullAddressChanged();
    void processChanged();

protected:
    void onInit() override;

private:
    QCoro::Task<> fetchAllDetails(Live live);
    QCoro::Task<> fetchProcessItems(Live live);
    void fetchFullAddress(HelpItemDetailModel detail);
    void setFullAddress(const QString& text);
    QString addressOf(const QString& uri) const;

    ContentRepository& _contents;
    GeographyRepository& _geography;
    QString _objectStoreBase;
    /// -1 when the argument named no request.
    qint64 _contentId = -1;
    std::optional<HelpItemDetailModel> _detail;
    QString _fullAddress = QStringLiteral("加载中...");
    QList<ProcessInstanceItemModel> _processItems;
    QHash<qint64, QList<SignatureTask>> _pending;
    QHash<qint64, QList<SignatureTask>> _completed;
    LatestSlot _addressSlot;
    BusyFlag _addressBusy;
    BusyFlag _signing;
};

} // namespace nestvale
