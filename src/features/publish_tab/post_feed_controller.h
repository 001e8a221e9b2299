#pragma once

#include "features/publish_tab/own_content_controller.h"

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <map>

namespace nestvale {

class ContentRepository;

/// The dashboard's publish tab: the information posts and the help requests
/// the current account published, ten to a page, and the publishing sheet.
/// An organisation account fetches both lists with one request per page.
class PostFeedController : public nestvale::OwnContentController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the dashboard's binding")
    Q_PROPERTY(nestvale::ListModelBase* infoItems READ infoItems CONSTANT)
    Q_PROPERTY(nestvale::ListModelBase* helpItems READ helpItems CONSTANT)
    /// "INFO" or "HELP", following the selected tab.
    Q_PROPERTY(QString currentType READ currentType NOTIFY currentTypeChanged)

public:
    static constexpr int pageSize = 10;

    /// What the lists follow of the session, asked at each load.
    struct Session
    {
        std::function<bool()> isOrganisation;
        std::function<bool()> isSignedIn;
    };

    /// The repository, the clock and the state outlive the controller.
    PostFeedController(ContentRepository& contents, Session session, Clock& clock, QString objectStoreBase,
                         ContentState& state, QObject* parent = nullptr);

    ListModelBase* infoItems() const { return _info; }
    ListModelBase* helpItems() const { return _help; }
    QString currentType() const { return _currentType; }
    const QList<FeedItem>& infoList() const { return _info->items(); }
    const QList<FeedItem>& helpList() const { return _help->items(); }

    /// The selected tab settled on `index` (0: posts, else help requests).
    /// The tab came into view: its lists load the first time.
    Q_INVOKABLE void showing();
    Q_INVOKABLE void tabChanged(int index);
    /// A tap on the tab that is already selected.
    Q_INVOKABLE void refreshCurrentTab();
    /// The floating button: the publishing choices of the current account kind.
    Q_INVOKABLE void showCreateOptions();
    /// The sheet's entries: key, icon, route.
    QVariantList createOptions() const;

signals:
    void currentTypeChanged();

protected:
    const FeedItem* findItem(qint64 id) const override;

private:
    /// One page of the organisation's contents, kept until each list took it.
    struct SharedPage
    {
        Page<FeedItem> page;
        std::exception_ptr failure;
        bool infoTook = false;
        bool helpTook = false;
    };

    FeedList::Loader loaderFor(QString type);
    QCoro::Task<Page<FeedItem>> tenantPage(Live live, QString type, int pageNumber, int size);
    FeedList* listOf(const QString& type) const;
    void fetchAllData(const QString& type);

    ContentRepository& _contents;
    Session _session;
    FeedList* _info;
    FeedList* _help;
    QString _currentType = QStringLiteral("INFO");
    std::map<int, SharedPage> _tenantPages;
    bool _quietFailure = false;
    bool _shownOnce = false;
};

} // namespace nestvale
