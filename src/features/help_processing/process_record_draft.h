#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace nestvale {

/// What the add-record dialog sends: a normal record or the finish record.
struct ProcessRecordRequest
{
    QString content;
    /// Local paths, uploaded before the record goes out.
    QStringList files;
    /// "NORMAL" or "FINISH".
    QString type;
};

/// The add-record dialog's draft: the files chosen so far, and the check and
/// the request its submit makes with the text typed.
class ProcessRecordDraft
{
public:
    const QStringList& files() const { return _files; }
    /// Each file as the dialog lists it: path, url (a file URL), isVideo.
    QVariantList filesForPage() const;

    /// False when nothing changed.
    bool clear();
    /// False when nothing was added.
    bool add(const QStringList& paths);
    /// False for an index out of range.
    bool removeAt(int index);

    /// A record needs a text that is not blank.
    static bool accepts(const QString& text);
    /// The request for `text` (sent as typed, spaces and all) with the
    /// files chosen; the draft is empty afterwards.
    ProcessRecordRequest take(const QString& text, bool finish);

    static bool isVideoFile(const QString& path);

private:
    QStringList _files;
};

} // namespace nestvale
