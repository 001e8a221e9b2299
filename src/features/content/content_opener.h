#pragma once

#include "models/content/feed_item.h"
#include "platform/controller/live.h"

#include <QCoroTask>

#include <functional>

namespace nestvale {

class ActivityRepository;
class ContentRepository;

/// Opens a tapped content item by its type: a help request in the help
/// detail, an activity or a questionnaire after fetching what it stands
/// for, anything else in the content detail. Home and search share it.
class ContentOpener
{
public:
    /// Both repositories outlive every open() started.
    ContentOpener(ContentRepository& contents, ActivityRepository& activities);

    /// Runs in a controller's work, whose `live` each fetch goes through:
    /// once that page closes, the opening ends (ActionAbandoned) and neither
    /// opens anything nor calls `setWaiting` again. Otherwise it never
    /// throws; a failed fetch opens nothing and tells why in a snackbar.
    /// `setWaiting` shows and hides the modal spinner.
    QCoro::Task<> open(FeedItem item, Live live, std::function<void(bool)> setWaiting);

    /// The picture of a video item: the player with its first video (a path
    /// under `objectStoreBase`), or a snackbar when it has none (or only one
    /// at an address of another scheme).
    static void openVideo(const FeedItem& item, const QString& objectStoreBase);

private:
    ContentRepository* _contents;
    ActivityRepository* _activities;
};

} // namespace nestvale
