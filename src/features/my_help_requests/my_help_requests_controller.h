#pragma once

#include "features/publish_tab/own_content_controller.h"

#include <QtQml/qqmlregistration.h>

namespace nestvale {

class ContentRepository;

/// "/my-help-requests": the help requests the signed-in user published,
/// fifteen to a page, further pages as the list is scrolled.
class MyHelpRequestsController : public nestvale::OwnContentController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the route's binding")
    Q_PROPERTY(nestvale::ListModelBase* helpRequests READ helpRequests CONSTANT)

public:
    static constexpr int pageSize = 15;

    MyHelpRequestsController(ContentRepository& contents, ContentState& state, Clock& clock,
                             QString objectStoreBase, QObject* parent = nullptr);

    ListModelBase* helpRequests() const { return _list; }
    const QList<FeedItem>& helpRequestList() const { return _list->items(); }

protected:
    void onInit() override;
    const FeedItem* findItem(qint64 id) const override;

private:
    FeedList* _list;
};

} // namespace nestvale
