#pragma once

#include <QAbstractItemModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QVariant>

#include <functional>
#include <utility>

namespace nestvale {

/// One role of a record list: its QML name and how a record gives its value.
/// A data member works as the reader when its type converts to QVariant:
/// `{"nickname", &TenantStaff::nickname}`.
template <typename T> struct Role
{
    QByteArray name;
    std::function<QVariant(const T&)> value;
};

/// The rows of a list model: typed records with an id, shown through a role
/// table that the concrete list gives. `Base` is the QObject side
/// (ListModelBase or a class derived from it), which a template cannot be.
///
/// Every change is signalled as the smallest one: rows inserted or removed
/// where they changed, dataChanged for the changed roles of a row only,
/// a reset only when the whole set is replaced by one with nothing in common.
/// Ids are assumed unique; with duplicates, the by-id operations act on the
/// first.
template <typename T, typename Key, typename Base> class RecordListModel : public Base
{
public:
    using Roles = QList<Role<T>>;
    using IdOf = std::function<Key(const T&)>;

    /// Role numbers: the table's order, from this one.
    static constexpr int firstRole = Qt::UserRole + 1;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(_rows.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const int r = role - firstRole;
        if (!this->checkIndex(index, QAbstractItemModel::CheckIndexOption::IndexIsValid) || r < 0 ||
            r >= _roles.size())
            return {};
        return _roles.at(r).value(_rows.at(index.row()));
    }

    QHash<int, QByteArray> roleNames() const override
    {
        QHash<int, QByteArray> names;
        for (int i = 0; i < _roles.size(); ++i)
            names.insert(firstRole + i, _roles.at(i).name);
        return names;
    }

    const QList<T>& items() const { return _rows; }

    QString rowKey(int row) const override
    {
        if (row < 0 || row >= _rows.size())
            return {};
        return QVariant::fromValue(_idOf(_rows.at(row))).toString();
    }

    /// The row of the record with that id; -1 when there is none.
    int indexOf(const Key& id) const
    {
        for (int i = 0; i < _rows.size(); ++i) {
            if (_idOf(_rows.at(i)) == id)
                return i;
        }
        return -1;
    }

    /// The record with that id; null when there is none.
    const T* find(const Key& id) const
    {
        const int row = indexOf(id);
        return row < 0 ? nullptr : &_rows.at(row);
    }

    /// Changes the record with that id in place; dataChanged names the roles
    /// whose values differ afterwards (none: no signal). False when absent.
    bool updateWhere(const Key& id, const std::function<void(T&)>& change)
    {
        const int row = indexOf(id);
        if (row < 0)
            return false;
        T changed = _rows.at(row);
        change(changed);
        setRow(row, std::move(changed));
        return true;
    }

    /// Removes the record with that id; false when absent.
    bool removeById(const Key& id)
    {
        const int row = indexOf(id);
        if (row < 0)
            return false;
        this->beginRemoveRows(QModelIndex(), row, row);
        _rows.removeAt(row);
        this->endRemoveRows();
        return true;
    }

protected:
    template <typename... BaseArgs>
    RecordListModel(Roles roles, IdOf idOf, BaseArgs&&... baseArgs)
        : Base(std::forward<BaseArgs>(baseArgs)...), _roles(std::move(roles)), _idOf(std::move(idOf))
    {
    }

    /// Adds rows at the end (a next page).
    void appendRows(QList<T> rows)
    {
        if (rows.isEmpty())
            return;
        const int first = static_cast<int>(_rows.size());
        this->beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
        _rows.append(std::move(rows));
        this->endInsertRows();
    }

    /// Replaces the whole set (a refreshed first page): an insert into an
    /// empty list, a removal of everything, or else one reset.
    void resetRows(QList<T> rows)
    {
        if (_rows.isEmpty()) {
            appendRows(std::move(rows));
        } else if (rows.isEmpty()) {
            this->beginRemoveRows(QModelIndex(), 0, static_cast<int>(_rows.size()) - 1);
            _rows.clear();
            this->endRemoveRows();
        } else {
            this->beginResetModel();
            _rows = std::move(rows);
            this->endResetModel();
        }
    }

    /// Makes the rows equal `next` by comparing ids: rows that went are
    /// removed, new ones inserted, kept ones moved to their new place and
    /// their changed roles signalled. A reset only when no id is kept.
    void replaceRows(QList<T> next)
    {
        QSet<Key> nextIds;
        for (const T& record : next)
            nextIds.insert(_idOf(record));
        bool anyKept = false;
        for (const T& record : std::as_const(_rows))
            anyKept = anyKept || nextIds.contains(_idOf(record));
        if (!anyKept) {
            resetRows(std::move(next));
            return;
        }

        // Rows that went, from the end, one signal per run of them.
        for (int last = static_cast<int>(_rows.size()) - 1; last >= 0;) {
            if (nextIds.contains(_idOf(_rows.at(last)))) {
                --last;
                continue;
            }
            int first = last;
            while (first > 0 && !nextIds.contains(_idOf(_rows.at(first - 1))))
                --first;
            this->beginRemoveRows(QModelIndex(), first, last);
            _rows.remove(first, last - first + 1);
            this->endRemoveRows();
            last = first - 1;
        }

        // Every row left is in `next`; walk it, placing each record.
        QSet<Key> shown;
        for (const T& record : std::as_const(_rows))
            shown.insert(_idOf(record));
        for (int i = 0; i < next.size(); ++i) {
            int newRun = 0;
            while (i + newRun < next.size() && !shown.contains(_idOf(next.at(i + newRun))))
                ++newRun;
            if (newRun > 0) {
                this->beginInsertRows(QModelIndex(), i, i + newRun - 1);
                for (int k = 0; k < newRun; ++k)
                    _rows.insert(i + k, next.at(i + k));
                this->endInsertRows();
                i += newRun - 1;
                continue;
            }
            const Key id = _idOf(next.at(i));
            int from = -1;
            for (int k = i; k < _rows.size() && from < 0; ++k) {
                if (_idOf(_rows.at(k)) == id)
                    from = k;
            }
            if (from < 0) { // a second record with an id placed already
                this->beginInsertRows(QModelIndex(), i, i);
                _rows.insert(i, next.at(i));
                this->endInsertRows();
                continue;
            }
            if (from != i) {
                this->beginMoveRows(QModelIndex(), from, from, QModelIndex(), i);
                _rows.move(from, i);
                this->endMoveRows();
            }
            setRow(i, next.at(i));
        }

        // Left over: rows whose id came fewer times than it was shown.
        if (_rows.size() > next.size()) {
            this->beginRemoveRows(QModelIndex(), static_cast<int>(next.size()),
                                  static_cast<int>(_rows.size()) - 1);
            _rows.resize(next.size());
            this->endRemoveRows();
        }
    }

private:
    void setRow(int row, T value)
    {
        QList<int> changed;
        for (int r = 0; r < _roles.size(); ++r) {
            if (_roles.at(r).value(_rows.at(row)) != _roles.at(r).value(value))
                changed.append(firstRole + r);
        }
        _rows[row] = std::move(value);
        if (!changed.isEmpty()) {
            const QModelIndex at = this->index(row, 0);
            emit this->dataChanged(at, at, changed);
        }
    }

    QList<T> _rows;
    Roles _roles;
    IdOf _idOf;
};

} // namespace nestvale
