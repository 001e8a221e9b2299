/*
 * Holds the files chosen for a new record and turns them, with the typed text, into a request. The
 * changing methods report whether the list changed, which tells the controller when to signal.
 */
#include "process_record_draft.h"

#include <QUrl>
#include <QVariantMap>

#include <utility>

namespace nestvale {

QVariantList ProcessRecordDraft::filesForPage() const
{
    QVariantList out;
    for (const QString& path : _files)
        out.append(QVariantMap{
            {"path", path}, {"url", QUrl::fromLocalFile(path).toString()}, {"isVideo", isVideoFile(path)}});
    return out;
}

bool ProcessRecordDraft::clear()
{
    if (_files.isEmpty()) return false;
    _files.clear();
    return true;
}

bool ProcessRecordDraft::add(const QStringList& paths)
{
    if (paths.isEmpty()) return false;
    _files.append(paths);
    return true;
}

bool ProcessRecordDraft::removeAt(int index)
{
    if (index < 0 || index >= _files.size()) return false;
    _files.removeAt(index);
    return true;
}

bool ProcessRecordDraft::accepts(const QString& text)
{
    return !text.trimmed().isEmpty();
}

ProcessRecordRequest ProcessRecordDraft::take(const QString& text, bool finish)
{
    // Moves the files out and leaves an empty list in one step. The text is not checked here, so
    // accepts() has to come first.
    return {text, std::exchange(_files, {}), finish ? QStringLiteral("FINISH") : QStringLiteral("NORMAL")};
}

bool ProcessRecordDraft::isVideoFile(const QString& path)
{
    // Lowering the case first makes "CLIP.MP4" count as a video.
    const QString lower = path.toLower();
    return lower.endsWith(QLatin1String(".mp4")) || lower.endsWith(QLatin1String(".mov"));
}

} // namespace nestvale
