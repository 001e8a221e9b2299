#pragma once

#include "platform/controller/live.h"
#include "platform/list/list_model_base.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace nestvale {

/// The decisions on a list of requests awaiting them (certifications, join
/// applications): one request per row at a time, a snackbar for its outcome,
/// and after a success the list fetched again. A row stays busy until that
/// reload has ended, so a decided request cannot be decided a second time
/// from the rows it is about to leave.
class ReviewDecisions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a review page's controller")
    /// The ids (decimal text) of the rows whose decision runs.
    Q_PROPERTY(QStringList busyIds READ busyIds NOTIFY busyIdsChanged)

public:
    /// The texts of one decision's outcome.
    struct Texts
    {
        QString successTitle;
        QString successText;
        QString failureTitle;
        /// Put before the error's text form.
        QString failurePrefix;
        /// Both snackbars at the bottom of the window instead of the top.
        bool atBottom = false;
    };

    ReviewDecisions(ListModelBase* list, QObject* parent = nullptr);

    QStringList busyIds() const;
    bool isBusy(qint64 id) const { return _busy.contains(id); }

    /// Sends one decision on the row `id` unless one runs for it; the list
    /// reloads after a success and the row is free again once it has.
    QCoro::Task<> decide(Live live, qint64 id, std::function<QCoro::Task<void>()> send, Texts texts);

signals:
    void busyIdsChanged();

private:
    void setBusy(qint64 id, bool on);

    ListModelBase* _list;
    QSet<qint64> _busy;
};

} // namespace nestvale
