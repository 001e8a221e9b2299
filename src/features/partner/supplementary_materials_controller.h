#pragma once

#include "features/partner/partner_attachments.h"
#include "platform/controller/controller.h"

#include <QtQml/qqmlregistration.h>

namespace nestvale {

class FileRepository;
class PartnerRepository;

/// "/partner/supplementary-materials": the files the platform asked an
/// applicant for, sent to the endpoint of the application's programme.
class SupplementaryMaterialsController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the route's binding")
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY isSubmittingChanged)
    /// Roles of AttachmentListModel.
    Q_PROPERTY(nestvale::AttachmentListModel* files READ files CONSTANT)

public:
    /// `type`: "REGIONAL" or "INVESTMENT"; any other fails at submission.
    SupplementaryMaterialsController(PartnerRepository& partners, FileRepository& files, qint64 id, QString type,
                                     QObject* parent = nullptr);

    qint64 id() const { return _id; }
    QString type() const { return _type; }
    bool isSubmitting() const { return _submitting.isOn(); }
    AttachmentListModel* files() const { return _files; }

    /// Appends the picked pictures; the same picture twice is two rows.
    void addFiles(const QStringList& paths);
    Q_INVOKABLE void pickFiles();
    Q_INVOKABLE void removeFile(int index);
    /// Uploads the files, then sends them; closes the page with "success".
    Q_INVOKABLE void submit();

signals:
    void isSubmittingChanged();

private:
    QCoro::Task<> send(Live live);

    PartnerRepository& _partners;
    FileRepository& _fileRepository;
    qint64 _id;
    QString _type;
    BusyFlag _submitting;
    AttachmentListModel* _files;
};

} // namespace nestvale
