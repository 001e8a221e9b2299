// A feed item read straight from its bytes (FeedItem::read) against the
// generic reading: whatever the pull reader accepts, Qt's decoder and
// FeedItem::fromJson accept too, with an equal record.
#include "models/content/feed_item.h"
#include "models/support/json_pull.h"
#include "models/support/parse_error.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <cstdlib>

using namespace nestvale;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    JsonPull in(bytes);
    FeedItem pulled;
    if (!FeedItem::read(in, pulled) || !in.atEnd()) return 0;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) std::abort();
    try {
        if (!(FeedItem::fromJson(doc.object()) == pulled)) std::abort();
    } catch (const ParseError&) {
        std::abort();
    }
    return 0;
}
