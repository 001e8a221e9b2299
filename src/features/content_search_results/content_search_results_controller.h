#pragma once

#include "features/content/content_opener.h"
#include "models/content/feed_item.h"
#include "platform/controller/controller.h"
#include "platform/list/list_model_base.h"
#include "platform/list/paged_list_model.h"

#include <QtQml/qqmlregistration.h>

namespace nestvale {

class ActivityRepository;
class AuthService;
class BlockController;
class ContentState;
class Clock;
class ContentRepository;

/// The content items matching a keyword: one page of up to 50, opened by
/// their type as on the home page.
class ContentSearchResultsController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the route's binding")
    /// The searched text, from the route's argument {"keyword": text}.
    Q_PROPERTY(QString keyword READ keyword CONSTANT)
    /// The matches as content card rows (roles: feedCardRoles()).
    Q_PROPERTY(nestvale::ListModelBase* results READ results CONSTANT)
    /// An activity or questionnaire is being fetched before it opens.
    Q_PROPERTY(bool opening READ opening NOTIFY openingChanged)

public:
    static constexpr int kPageSize = 50;

    struct Dependencies
    {
        ContentRepository& contents;
        ActivityRepository& activities;
        AuthService& session;
        Clock& clock;
        QString objectStoreBase;
        BlockController* blocker = nullptr;
        /// Likes and favourites made elsewhere show on the matches; null: not followed.
        ContentState* state = nullptr;
    };

    /// `argument` is the route's; a keyword that is not a text counts as none.
    ContentSearchResultsController(Dependencies dependencies, const QVariant& argument,
                                   QObject* parent = nullptr);

    QString keyword() const { return _keyword; }
    ListModelBase* results() const { return _results; }
    bool opening() const { return _opening.isOn(); }
    const QList<FeedItem>& resultList() const { return _results->items(); }

    /// Ids come as decimal text, as on the home page.
    Q_INVOKABLE void openItem(const QString& id);
    Q_INVOKABLE void showPublisher(const QString& id);
    Q_INVOKABLE void openVideo(const QString& id);

signals:
    void openingChanged();

protected:
    void onInit() override;

private:
    AuthService& _session;
    BlockController* _blocker;
    QString _keyword;
    QString _objectStoreBase;
    ContentOpener _opener;
    PagedListModel<FeedItem>* _results;
    BusyFlag _opening{[this] { emit openingChanged(); }};
};

} // namespace nestvale
