/*
 * Turns state writes into change signals: each setter compares, stores and then emits, so a slot
 * that reads the getter back sees the new value. The row count is cached the same way, but the
 * model's own row signals drive it.
 */
#include "list_model_base.h"

namespace nestvale {

namespace {
template <typename T, typename Signal>
void assign(ListModelBase* model, T& member, const T& value, Signal changed)
{
    if (member == value)
        return;
    member = value;
    emit(model->*changed)();
}
} // namespace

ListModelBase::ListModelBase(QObject* parent) : QAbstractListModel(parent)
{
    // The count starts at 0 and is read on these signals, not here, where a derived class's
    // rowCount() cannot be reached yet.
    connect(this, &QAbstractItemModel::rowsInserted, this, &ListModelBase::updateCount);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &ListModelBase::updateCount);
    connect(this, &QAbstractItemModel::modelReset, this, &ListModelBase::updateCount);
}

void ListModelBase::setLoading(bool value)
{
    assign(this, _loading, value, &ListModelBase::loadingChanged);
}

void ListModelBase::setRefreshing(bool value)
{
    assign(this, _refreshing, value, &ListModelBase::refreshingChanged);
}

void ListModelBase::setLoadingMore(bool value)
{
    assign(this, _loadingMore, value, &ListModelBase::loadingMoreChanged);
}

void ListModelBase::setAtEnd(bool value)
{
    assign(this, _atEnd, value, &ListModelBase::atEndChanged);
}

void ListModelBase::setErrorText(const QString& value)
{
    assign(this, _errorText, value, &ListModelBase::errorTextChanged);
}

void ListModelBase::setNextPageFailed(bool value)
{
    assign(this, _nextPageFailed, value, &ListModelBase::nextPageFailedChanged);
}

// A reset from 5 rows to 5 others emits nothing.
void ListModelBase::updateCount()
{
    assign(this, _count, rowCount(), &ListModelBase::countChanged);
}

} // namespace nestvale
