#pragma once

#include "features/publish_tab/own_content_controller.h"

#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace nestvale {

class ContentRepository;

/// "/case-list": the current organisation's private cases, fifteen to a
/// page as the list is scrolled, searched by keyword.
class CaseListController : public nestvale::OwnContentController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the route's binding")
    Q_PROPERTY(nestvale::ListModelBase* cases READ cases CONSTANT)
    /// The keyword as typed, spaces included; the list follows it 500 ms
    /// after the last change.
    Q_PROPERTY(QString searchKeyword READ searchKeyword WRITE setSearchKeyword NOTIFY searchKeywordChanged)

public:
    static constexpr int pageSize = 15;
    static constexpr std::chrono::milliseconds searchDelay{500};

    CaseListController(ContentRepository& contents, ContentState& state, Clock& clock, QString objectStoreBase,
                       QObject* parent = nullptr);

    ListModelBase* cases() const { return _list; }
    const QList<FeedItem>& caseList() const { return _list->items(); }

    QString searchKeyword() const { return _searchKeyword; }
    void setSearchKeyword(const QString& keyword);

    /// Empties the keyword and reloads at once.
    Q_INVOKABLE void clearSearch();
    /// Opens the case's content detail (whatever its type).
    Q_INVOKABLE void openCase(const QString& id);
    Q_INVOKABLE void publishCase();

signals:
    void searchKeywordChanged();

protected:
    void onInit() override;
    void onClose() override;
    const FeedItem* findItem(qint64 id) const override;

private:
    FeedList* _list;
    QString _searchKeyword;
    QTimer _debounce;
};

} // namespace nestvale
