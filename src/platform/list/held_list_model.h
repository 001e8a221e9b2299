#pragma once

#include "platform/list/list_model_base.h"
#include "platform/list/record_list_model.h"

namespace nestvale {

/// A list whose rows its owner fetches and hands in whole (a fixed page, or
/// a list loaded together with others): no paging of its own, at its end
/// once rows came. The owner marks the load and its failure, so the list
/// scaffold shows its spinner, empty text or error as for any other list.
template <typename T, typename Key = qint64>
class HeldListModel : public RecordListModel<T, Key, ListModelBase>
{
    using Rows = RecordListModel<T, Key, ListModelBase>;

public:
    HeldListModel(typename Rows::Roles roles, typename Rows::IdOf idOf, QObject* parent = nullptr)
        : Rows(std::move(roles), std::move(idOf), parent)
    {
        this->setAtEnd(true);
    }

    /// Merges `rows` into the shown ones by id (rows keep their delegates).
    void setRows(QList<T> rows)
    {
        if (_cancelled) return;
        this->replaceRows(std::move(rows));
        this->setErrorText({});
        this->setLoading(false);
        this->setRefreshing(false);
        this->setAtEnd(true);
    }

    /// Empties the list and shows its spinner until rows or a failure come.
    void startLoading()
    {
        if (_cancelled) return;
        this->resetRows({});
        this->setErrorText({});
        this->setAtEnd(false);
        this->setLoading(true);
    }

    /// A load whose rows will replace the shown ones, which stay until then
    /// (and after a failure): refreshing while there are rows, else loading.
    void startReload()
    {
        if (_cancelled) return;
        this->setErrorText({});
        this->setLoading(this->rowCount() == 0);
        this->setRefreshing(this->rowCount() > 0);
    }

    /// The load ended without rows: `text` is its failure (empty: none, the
    /// list is simply empty).
    void stopLoading(const QString& text = {})
    {
        this->setLoading(false);
        this->setRefreshing(false);
        this->setAtEnd(true);
        this->setErrorText(text);
    }

    void cancel() override
    {
        _cancelled = true;
        this->setLoading(false);
        this->setRefreshing(false);
    }

private:
    bool _cancelled = false;
};

} // namespace nestvale
