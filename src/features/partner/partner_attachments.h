#pragma once

#include "config/upload_biz_type.h"
#include "models/upload_result.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace nestvale {

class CancelToken;
class FileRepository;

/// A chosen local file waiting to be uploaded.
struct Attachment
{
    QString path;
    /// "IMAGE", "VIDEO" or "FILE"; empty: the upload derives it from the MIME type.
    QString resourceType;

    bool operator==(const Attachment&) const = default;
};

/// The kind of a file by the text after the last "." of its path, in lower
/// case (the whole path when it holds no "."): pictures, videos, else "FILE".
QString attachmentKindOf(const QString& path);

/// The chosen files of a partner form, in the order chosen. The same file
/// may be chosen twice; each choice is its own row, removed by its index.
class AttachmentListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by its page's controller")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    /// path: the local path; url: its file address, for the picture;
    /// name: the text after the last "/"; resourceType: as chosen (may be empty).
    enum Role
    {
        PathRole = Qt::UserRole + 1,
        UrlRole,
        NameRole,
        ResourceTypeRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(_entries.size()); }
    const QList<Attachment>& entries() const { return _entries; }
    void append(Attachment entry);
    /// Removes the row at `index`; nothing for an index out of range.
    Q_INVOKABLE void removeAt(int index);

signals:
    void countChanged();

private:
    QList<Attachment> _entries;
};

/// Uploads every attachment at once under `kind`, each with its own
/// resource type, and waits for all of them. The results keep the order of
/// `entries`; when any failed, the first failure in that order is raised
/// once all have ended, so nothing is sent with a part of the files.
QCoro::Task<QList<UploadResult>> uploadAttachments(FileRepository& files, UploadBizType kind,
                                                   QList<Attachment> entries, const CancelToken* cancel);

} // namespace nestvale
