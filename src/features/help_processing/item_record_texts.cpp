/*
 * Merges refreshed items into the texts typed on their cards. follow() is what gives an item its
 * text; set() and completion() have no effect or result for an item without one.
 */
#include "item_record_texts.h"

namespace nestvale {

void ItemRecordTexts::follow(const QList<ProcessInstanceItemModel>& items)
{
    for (const ProcessInstanceItemModel& item : items) {
        // What was typed stays, unless the item changed on the server or its
        // text was just sent.
        const auto basis = _basis.constFind(item.id);
        const bool keep = _texts.contains(item.id) && basis != _basis.constEnd() && *basis == item &&
                          !_sent.contains(item.id);
        if (!keep) {
            // An item seen for the first time goes from revision 0 to 1, and missing content
            // becomes empty text.
            _texts.insert(item.id, item.content.value_or(QString()));
            _revisions[item.id] += 1;
        }
        _basis.insert(item.id, item);
        // The mark lasts for one refresh; text typed after it is kept again.
        _sent.remove(item.id);
    }
}

std::optional<QString> ItemRecordTexts::text(qint64 itemId) const
{
    const auto it = _texts.constFind(itemId);
    if (it == _texts.constEnd()) return std::nullopt;
    return *it;
}

void ItemRecordTexts::set(qint64 itemId, const QString& text)
{
    if (_texts.contains(itemId)) _texts.insert(itemId, text);
}

std::optional<QString> ItemRecordTexts::completion(qint64 itemId) const
{
    const std::optional<QString> typed = text(itemId);
    if (!typed) return std::nullopt;
    return typed->trimmed();
}

} // namespace nestvale
