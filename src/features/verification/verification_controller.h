#pragma once

#include "models/request/resource_put_request.h"
#include "models/verification_info.h"
#include "platform/controller/controller.h"

#include <QDate>

#include <optional>

namespace nestvale {

class AuthService;
class FileRepository;
class UserRepository;

/// Real-name verification: the stored record (read-only while it is under
/// review or accepted) and the form that submits a new one.
///
/// A side's photo is sent only as the reference of an upload made on this
/// page, and the slot shows exactly the picture behind that reference: the
/// stored record names its photos by address only, which is no upload
/// reference, so a resubmission asks for both photos again. A record's
/// gender and card type are taken only when they are values the form offers.
class VerificationController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by VerificationBinding")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY isSubmittingChanged)
    Q_PROPERTY(bool isUploadingFront READ isUploadingFront NOTIFY uploadingChanged)
    Q_PROPERTY(bool isUploadingBack READ isUploadingBack NOTIFY uploadingChanged)
    /// Submit may be tapped: nothing is being submitted or uploaded.
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY canSubmitChanged)
    Q_PROPERTY(bool isReadOnly READ isReadOnly NOTIFY recordChanged)
    /// The stored record's status; empty without a record.
    Q_PROPERTY(QString status READ status NOTIFY recordChanged)
    Q_PROPERTY(QString realName READ realName WRITE setRealName NOTIFY formChanged)
    Q_PROPERTY(QString idNumber READ idNumber WRITE setIdNumber NOTIFY formChanged)
    /// "yyyy-MM-dd"; empty while none is chosen.
    Q_PROPERTY(QString birthday READ birthdayText NOTIFY formChanged)
    /// "MALE", "FEMALE", or empty while none is chosen.
    Q_PROPERTY(QString gender READ gender NOTIFY formChanged)
    Q_PROPERTY(QString idCardType READ idCardType NOTIFY formChanged)
    /// The values the form offers, in the order shown.
    Q_PROPERTY(QStringList genders READ genders CONSTANT)
    Q_PROPERTY(QStringList cardTypes READ cardTypes CONSTANT)
    /// The local picture behind the side's reference (or being uploaded);
    /// empty when none.
    Q_PROPERTY(QString frontPhoto READ frontPhoto NOTIFY photosChanged)
    Q_PROPERTY(QString backPhoto READ backPhoto NOTIFY photosChanged)
    /// The record's photo addresses, shown only while the form is read-only.
    Q_PROPERTY(QString storedFrontUrl READ storedFrontUrl NOTIFY recordChanged)
    Q_PROPERTY(QString storedBackUrl READ storedBackUrl NOTIFY recordChanged)

public:
    static const QStringList& genders();
    static const QStringList& cardTypes();

    VerificationController(UserRepository& users, FileRepository& files, AuthService& session,
                           QObject* parent = nullptr);

    bool isLoading() const { return _loading.isOn(); }
    bool isSubmitting() const { return _submitting.isOn(); }
    bool isUploadingFront() const { return _uploadingFront.isOn(); }
    bool isUploadingBack() const { return _uploadingBack.isOn(); }
    bool canSubmit() const { return !isSubmitting() && !isUploadingFront() && !isUploadingBack(); }
    bool isReadOnly() const;
    QString status() const { return _record ? _record->status : QString(); }
    QString realName() const { return _realName; }
    QString idNumber() const { return _idNumber; }
    QString birthdayText() const { return _birthday ? _birthday->toString(Qt::ISODate) : QString(); }
    QString gender() const { return _gender; }
    QString idCardType() const { return _idCardType; }
    QString frontPhoto() const { return _front.shown; }
    QString backPhoto() const { return _back.shown; }
    QString storedFrontUrl() const;
    QString storedBackUrl() const;

    void setRealName(const QString& text);
    void setIdNumber(const QString& text);
    /// Only a value the form offers is taken.
    Q_INVOKABLE void setGender(const QString& gender);
    Q_INVOKABLE void setIdCardType(const QString& type);

    /// The date picker's range and its first date (the birthday, else 7300 days ago).
    Q_INVOKABLE QString earliestBirthday() const;
    Q_INVOKABLE QString latestBirthday() const;
    Q_INVOKABLE QString initialBirthday() const;
    /// A chosen date ("yyyy-MM-dd") within the range; nothing in read-only mode.
    Q_INVOKABLE void selectBirthday(const QString& isoDate);

    Q_INVOKABLE void fetchVerificationStatus();
    Q_INVOKABLE void pickAndUploadImage(bool isFront);
    Q_INVOKABLE void submitVerification();

signals:
    void isLoadingChanged();
    void isSubmittingChanged();
    void uploadingChanged();
    void canSubmitChanged();
    void recordChanged();
    void formChanged();
    void photosChanged();

protected:
    void onInit() override;

private:
    /// One side of the card: the picture shown and the reference sent.
    struct Side
    {
        QString shown;
        /// The picture and reference of the last successful upload.
        QString uploadedPath;
        std::optional<ResourcePutRequest> reference;
    };

    QCoro::Task<> load(Live live);
    QCoro::Task<> upload(Live live, bool isFront);
    QCoro::Task<> submit(Live live);

    UserRepository& _users;
    FileRepository& _files;
    AuthService& _session;
    LatestSlot _loadSlot;
    BusyFlag _loading;
    BusyFlag _submitting;
    BusyFlag _uploadingFront;
    BusyFlag _uploadingBack;
    std::optional<VerificationInfo> _record;
    QString _realName;
    QString _idNumber;
    std::optional<QDate> _birthday;
    QString _gender;
    QString _idCardType = QStringLiteral("ID_CARD_HONG_KONG");
    Side _front;
    Side _back;
};

} // namespace nestvale
