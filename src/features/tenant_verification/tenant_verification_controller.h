#pragma once

#include "platform/controller/controller.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace nestvale {

class AuthService;
class FileRepository;
class TenantRepository;

/// The current organisation's qualification sent for verification: a
/// description and one or more pictures. An accepted submission closes the
/// page with `true`. Leaving the page does not stop a submission: it goes on
/// and tells its outcome, closing no other page. With a personal account
/// current the page shows the guard's text.
class TenantVerificationController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by TenantVerificationBinding")
    /// The picked pictures' local paths, in picking order.
    Q_PROPERTY(QStringList selectedImages READ selectedImages NOTIFY selectedImagesChanged)
    /// The description field's text, as typed.
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY descriptionChanged)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY isSubmittingChanged)
    /// Empty while an organisation account is current, else what the page shows instead of its form.
    Q_PROPERTY(QString guardText READ guardText NOTIFY guardTextChanged)

public:
    TenantVerificationController(FileRepository& files, TenantRepository& tenants, AuthService& session,
                                 QObject* parent = nullptr);

    QStringList selectedImages() const { return _images; }
    QString description() const { return _description; }
    void setDescription(const QString& text);
    bool isSubmitting() const { return _submitting.isOn(); }
    QString guardText() const;

    /// Appends the pictures chosen in the picker, duplicates included.
    Q_INVOKABLE void pickImages();
    Q_INVOKABLE void removeImage(int index);
    Q_INVOKABLE void submitVerification();

    /// For the pickers' stand-in in tests and for drops: appends as pickImages does.
    void addImages(const QStringList& paths);

signals:
    void selectedImagesChanged();
    void descriptionChanged();
    void isSubmittingChanged();
    void guardTextChanged();

protected:
    void onInit() override;

private:
    /// Holds only what outlives the page: the two permanent repositories
    /// and a guarded pointer to the page.
    static QCoro::Task<> submit(QPointer<TenantVerificationController> page, FileRepository* files,
                                TenantRepository* tenants, QStringList images, QString description);

    FileRepository& _files;
    TenantRepository& _tenants;
    AuthService& _session;
    QStringList _images;
    QString _description;
    BusyFlag _submitting;
};

} // namespace nestvale
