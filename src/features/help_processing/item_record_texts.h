#pragma once

#include "models/help/process_instance_item_model.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace nestvale {

/// The record field of each item card: what the user typed there, kept
/// across refreshes until the item changes on the server or its text is
/// sent; then the field starts again from the server's text.
class ItemRecordTexts
{
public:
    /// Takes the items of a refresh.
    void follow(const QList<ProcessInstanceItemModel>& items);
    /// The text held for an item; none before its first refresh.
    std::optional<QString> text(qint64 itemId) const;
    /// Rises whenever the text is replaced from the server, so the card's
    /// field takes it again.
    int revision(qint64 itemId) const { return _revisions.value(itemId); }
    /// What was typed, for an item already known.
    void set(qint64 itemId, const QString& text);
    /// The item's status change went out: its field takes the server's text
    /// at the next refresh.
    void markSent(qint64 itemId) { _sent.insert(itemId); }
    /// The text an item is completed with: trimmed, and none while it is
    /// unknown. Empty text may not be sent.
    std::optional<QString> completion(qint64 itemId) const;
    /// Forgets what was typed.
    void clear() { _texts.clear(); }

private:
    QHash<qint64, QString> _texts;
    /// The item as the server gave it when its text was last set from it.
    QHash<qint64, ProcessInstanceItemModel> _basis;
    QHash<qint64, int> _revisions;
    QSet<qint64> _sent;
};

} // namespace nestvale
