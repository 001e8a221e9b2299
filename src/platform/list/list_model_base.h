#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace nestvale {

/// What the list scaffold (PagedListView.qml) reads of a list: its state and
/// its three actions. Every list model derives from it: the paged server
/// lists (PagedListModel) and the lists over local data (LiveListModel).
///
/// The state setters emit only on change. Rows and roles belong to the
/// record list below (record_list_model.h).
class ListModelBase : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A list model is made by its page's controller")

    /// The number of rows.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    /// The first page is on its way and nothing is shown (the first-page spinner).
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    /// A refresh is on its way while the rows it will replace are shown.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    /// A further page is on its way (the footer's spinner).
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY loadingMoreChanged)
    /// No further page exists; with no rows, the list is empty.
    Q_PROPERTY(bool atEnd READ atEnd NOTIFY atEndChanged)
    /// The text of the last failure; empty once a load succeeds or starts again.
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    /// That failure was a further page's: the rows stand, and retry() asks
    /// for the same page again (the scaffold does at the next scroll to the end).
    Q_PROPERTY(bool nextPageFailed READ nextPageFailed NOTIFY nextPageFailedChanged)

public:
    explicit ListModelBase(QObject* parent = nullptr);

    int count() const { return _count; }
    bool loading() const { return _loading; }
    bool refreshing() const { return _refreshing; }
    bool loadingMore() const { return _loadingMore; }
    bool atEnd() const { return _atEnd; }
    QString errorText() const { return _errorText; }
    bool nextPageFailed() const { return _nextPageFailed; }

    /// Loads the first page again; its rows replace the shown ones.
    Q_INVOKABLE virtual void refresh() {}
    /// Loads the next page, unless the list is at its end or a load runs.
    /// (The item-model fetchMore(parent) stays the base's no-op: views and
    /// model testers call it on their own, and the scaffold decides when.)
    Q_INVOKABLE virtual void fetchMore() {}
    using QAbstractItemModel::fetchMore;
    /// Repeats the load that failed last.
    Q_INVOKABLE virtual void retry() {}
    /// The id of the record at `row` as text; empty when there is none. The
    /// keyboard's place in a list follows a row by it across a reload.
    Q_INVOKABLE virtual QString rowKey(int row) const
    {
        Q_UNUSED(row)
        return {};
    }

public slots:
    /// The owner closed: a reply or result that comes later is dropped and
    /// nothing is loaded any more. A controller cancels every list among its
    /// children as it closes.
    virtual void cancel() {}

signals:
    void countChanged();
    void loadingChanged();
    void refreshingChanged();
    void loadingMoreChanged();
    void atEndChanged();
    void errorTextChanged();
    void nextPageFailedChanged();
    /// A load failed with `text` (also kept in errorText), for a page that
    /// shows failures in a snackbar as well.
    void failed(const QString& text);

protected:
    void setLoading(bool value);
    void setRefreshing(bool value);
    void setLoadingMore(bool value);
    void setAtEnd(bool value);
    void setErrorText(const QString& value);
    void setNextPageFailed(bool value);

private:
    void updateCount();

    int _count = 0;
    bool _loading = false;
    bool _refreshing = false;
    bool _loadingMore = false;
    bool _atEnd = false;
    QString _errorText;
    bool _nextPageFailed = false;
};

} // namespace nestvale
