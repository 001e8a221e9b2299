#pragma once

#include "platform/list/list_model_base.h"
#include "platform/list/record_list_model.h"
#include "platform/sqlite/live_query.h"

#include <QPointer>

namespace nestvale {

/// A list over local data: the rows are each result of a live query of the
/// store (the conversations, the notifications), kept in the query's order.
///
/// A new result is merged by id (see RecordListModel::replaceRows), so an
/// update of one conversation changes one row and a new message moves its
/// conversation instead of rebuilding the list. The whole list is local:
/// after the first result it is at its end, and refresh() has nothing to do.
template <typename T, typename Key = qint64>
class LiveListModel : public RecordListModel<T, Key, ListModelBase>
{
    using Rows = RecordListModel<T, Key, ListModelBase>;

public:
    LiveListModel(typename Rows::Roles roles, typename Rows::IdOf idOf, QObject* parent = nullptr)
        : Rows(std::move(roles), std::move(idOf), parent)
    {
    }

    /// Shows the results of `query` from now on (null: none, an empty list).
    /// Rows of an earlier query go at once: they belong to another owner.
    /// The query stays its parent's; the model only listens.
    void watch(LiveQuery<QList<T>>* query)
    {
        if (this->isCancelled() || (query && query == _query))
            return;
        stopListening();
        if (_query)
            this->resetRows({});
        _query = query;
        if (!query) {
            this->setLoading(false);
            this->setAtEnd(true);
            return;
        }
        _changed = QObject::connect(query, &LiveQueryBase::changed, this, [this] { show(); });
        _failed = QObject::connect(query, &LiveQueryBase::failed, this, [this](const QString& text) {
            this->setLoading(false);
            this->setErrorText(text);
            emit this->failed(text);
        });
        if (query->hasValue()) {
            show();
        } else {
            this->setAtEnd(false);
            this->setLoading(true);
        }
    }

    /// Merges `rows` into the shown ones by id.
    void setRows(QList<T> rows)
    {
        if (!_cancelled)
            this->replaceRows(std::move(rows));
    }

    void cancel() override
    {
        _cancelled = true;
        stopListening();
        this->setLoading(false);
    }

    bool isCancelled() const { return _cancelled; }

private:
    void show()
    {
        if (!_query)
            return;
        setRows(_query->value());
        this->setErrorText({});
        this->setLoading(false);
        this->setAtEnd(true);
    }

    void stopListening()
    {
        QObject::disconnect(_changed);
        QObject::disconnect(_failed);
    }

    QPointer<LiveQuery<QList<T>>> _query;
    QMetaObject::Connection _changed;
    QMetaObject::Connection _failed;
    bool _cancelled = false;
};

} // namespace nestvale
