/*
 * Sorts chosen files into kinds, keeps them as a list model for QML and uploads them together.
 * Changes to the list go through append() and removeAt(), which announce them to the views and
 * then signal the new count. The upload works on its own copy of the entries, so the list may
 * change meanwhile.
 */
#include "partner_attachments.h"

#include "repositories/file_repository.h"

#include <QUrl>

#include <exception>
#include <vector>

namespace nestvale {

QString attachmentKindOf(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    // "/a/Photo.JPG" gives "jpg" and so IMAGE. "/a.b/readme" gives "b/readme", which matches no
    // extension and ends as FILE.
    const QString extension = (dot < 0 ? path : path.mid(dot + 1)).toLower();
    static const QStringList pictures{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("gif"), QStringLiteral("bmp"), QStringLiteral("webp")};
    static const QStringList videos{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("avi"), QStringLiteral("mkv")};
    if (pictures.contains(extension)) return QStringLiteral("IMAGE");
    if (videos.contains(extension)) return QStringLiteral("VIDEO");
    return QStringLiteral("FILE");
}

int AttachmentListModel::rowCount(const QModelIndex& parent) const
{
    // Rows of a flat list have no children, so a valid parent must report 0.
    return parent.isValid() ? 0 : int(_entries.size());
}

QVariant AttachmentListModel::data(const QModelIndex& index, int role) const
{
    // Rejects an invalid or outdated row before at() is reached, which requires an index in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const Attachment& entry = _entries.at(index.row());
    switch (role) {
    case PathRole: return entry.path;
    case UrlRole: return QUrl::fromLocalFile(entry.path).toString();
    // Without a "/" lastIndexOf() returns -1, so mid(0) yields the whole path.
    case NameRole: return entry.path.mid(entry.path.lastIndexOf(u'/') + 1);
    case ResourceTypeRole: return entry.resourceType;
    default: return {};
    }
}

QHash<int, QByteArray> AttachmentListModel::roleNames() const
{
    return {{PathRole, "path"}, {UrlRole, "url"}, {NameRole, "name"}, {ResourceTypeRole, "resourceType"}};
}

void AttachmentListModel::append(Attachment entry)
{
    // The new row's number is the old size: with three entries it is 3. Qt must be told before the
    // list changes.
    const int row = int(_entries.size());
    beginInsertRows({}, row, row);
    _entries.append(std::move(entry));
    endInsertRows();
    emit countChanged();
}

void AttachmentListModel::removeAt(int index)
{
    if (index < 0 || index >= _entries.size()) return;
    beginRemoveRows({}, index, index);
    _entries.removeAt(index);
    endRemoveRows();
    emit countChanged();
}

QCoro::Task<QList<UploadResult>> uploadAttachments(FileRepository& files, UploadBizType kind,
                                                   QList<Attachment> entries, const CancelToken* cancel)
{
    // Every upload starts before the first suspension; nothing below
    // touches the repository again.
    std::vector<QCoro::Task<UploadResult>> running;
    running.reserve(entries.size());
    for (const Attachment& entry : entries) {
        std::optional<QString> type;
        // An empty kind is passed as no type at all.
        if (!entry.resourceType.isEmpty()) type = entry.resourceType;
        running.push_back(files.uploadFile(kind, entry.path, type, cancel));
    }
    QList<UploadResult> results;
    std::exception_ptr firstFailure;
    for (auto& upload : running) {
        try {
            results.append(co_await std::move(upload));
        } catch (...) {
            // The loop goes on after a failure: if the second of three fails, the third is still
            // awaited, and then the second's exception is raised.
            if (!firstFailure) firstFailure = std::current_exception();
        }
    }
    if (firstFailure) std::rethrow_exception(firstFailure);
    co_return results;
}

} // namespace nestvale
