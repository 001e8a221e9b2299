/*
 * Gives the list tests a small record, a server whose replies are released by hand, and a log of
 * model signals as text. A model built with PendingPages::loader() adds one open Call for each
 * page it asks for. The test then picks a call by index and answers or fails it, which wakes the
 * waiting loader and runs the event loop before returning. SignalLog meanwhile records what the
 * model tells its views, in order, for comparison with a list of strings.
 */
#pragma once

#include "platform/list/paged_list_model.h"
#include "platform/list/record_list_model.h"

#include "support/async.h"

#include <QAbstractItemModel>
#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QStringList>

#include <memory>
#include <stdexcept>

namespace nestvale::test {

/// A small record with an id and two shown values.
struct Item
{
    qint64 id = 0;
    QString name;
    int likes = 0;
};

inline Item item(qint64 id, QString name = {}, int likes = 0)
{
    // An empty name is replaced by one made from the id, so item(3) is named "n3". A record with
    // an empty name can't be made this way.
    return {id, name.isEmpty() ? QStringLiteral("n%1").arg(id) : name, likes};
}

// The order counts: tests reach "name" as firstRole + 1, and changed roles are expected in this
// order, as in "name,likes".
template <typename Model> typename Model::Roles itemRoles()
{
    return {{"itemId", &Item::id}, {"name", &Item::name}, {"likes", &Item::likes}};
}

inline QStringList names(const QList<Item>& items)
{
    QStringList out;
    for (const Item& i : items)
        out << i.name;
    return out;
}

inline Page<Item> pageOf(QList<Item> items, qint64 pageNumber, qint64 totalPages)
{
    Page<Item> page;
    page.items = std::move(items);
    page.pageNumber = pageNumber;
    page.totalPages = totalPages;
    return page;
}

/// A server that keeps each page request open until the test answers it.
class PendingPages
{
public:
    struct Call
    {
        int pageNumber = 0;
        int pageSize = 0;
        // Carries only the wake-up. The outcome is in page or error, which must be set before this
        // is finished.
        QPromise<void> answered;
        // Left unset, the loader throws with the error text. It stays set after an answer, so a
        // test can tell an open call from an answered one.
        std::optional<Page<Item>> page;
        QString error;
    };

    PagedListModel<Item>::Loader loader()
    {
        return [this](Live, int pageNumber, int pageSize) -> QCoro::Task<Page<Item>> {
            // Shared between the waiting coroutine and the calls list, so a request stays valid
            // after calls.clear() or after the model has gone. Past the wait the loader uses
            // nothing but this pointer.
            auto call = std::make_shared<Call>();
            call->pageNumber = pageNumber;
            call->pageSize = pageSize;
            call->answered.start();
            calls.append(call);
            co_await call->answered.future();
            if (!call->page)
                throw std::runtime_error(call->error.toStdString());
            co_return *call->page;
        };
    }

    // The index counts requests from 0 in the order they were made, whatever their page numbers.
    // The spin lets the loader resume and the model take the page before the test checks anything.
    void answer(int call, Page<Item> page)
    {
        calls.at(call)->page = std::move(page);
        calls.at(call)->answered.finish();
        spin(std::chrono::milliseconds(20));
    }
    void fail(int call, QString error)
    {
        calls.at(call)->error = std::move(error);
        calls.at(call)->answered.finish();
        spin(std::chrono::milliseconds(20));
    }
    /// Page number of each request so far.
    QList<int> asked() const
    {
        QList<int> out;
        for (const auto& c : calls)
            out << c->pageNumber;
        return out;
    }

    // In the order asked. Clearing it makes the next request index 0 again.
    QList<std::shared_ptr<Call>> calls;
};

/// Every change a model signals, as short texts: "insert 0-1",
/// "remove 2-2", "move 3->0", "change 1 likes", "reset".
class SignalLog
{
public:
    // The connections belong to the model and capture this log, so the model must not signal once
    // the log is gone.
    explicit SignalLog(QAbstractItemModel* model)
    {
        QObject::connect(model, &QAbstractItemModel::rowsInserted, model,
                         [this](const QModelIndex&, int first, int last) { add("insert", first, last); });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, model,
                         [this](const QModelIndex&, int first, int last) { add("remove", first, last); });
        QObject::connect(model, &QAbstractItemModel::rowsMoved, model,
                         [this](const QModelIndex&, int first, int, const QModelIndex&, int to) {
                             // The target is Qt's destination row, counted before the move. For a
                             // move upwards that is also the final row. The last moved row is not
                             // logged.
                             entries << QStringLiteral("move %1->%2").arg(first).arg(to);
                         });
        QObject::connect(model, &QAbstractItemModel::modelReset, model, [this] { entries << "reset"; });
        QObject::connect(
            model, &QAbstractItemModel::dataChanged, model,
            [this, model](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                QStringList names;
                // Roles are written by name in the order the signal lists them. A signal without
                // roles leaves nothing after the row number.
                const auto table = model->roleNames();
                for (int role : roles)
                    names << QString::fromUtf8(table.value(role));
                const QString rows = from.row() == to.row()
                                         ? QString::number(from.row())
                                         : QStringLiteral("%1-%2").arg(from.row()).arg(to.row());
                entries << QStringLiteral("change %1 %2").arg(rows, names.join(','));
            });
    }

    // Empties the log as well, so the next check sees only later signals.
    QStringList take() { return std::exchange(entries, {}); }

    QStringList entries;

private:
    void add(const char* what, int first, int last)
    {
        entries << QStringLiteral("%1 %2-%3").arg(QLatin1String(what)).arg(first).arg(last);
    }
};

} // namespace nestvale::test
