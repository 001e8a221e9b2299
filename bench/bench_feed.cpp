// A home-feed page of 20 items, as the development server sends it, read
// into records and placed into a paged list model, against decoding the
// same bytes with QJsonDocument alone, measured in one run. The ratio of
// the medians is printed. Each side warms up first, and their repetitions
// take turns, so that a change in the machine's load (these machines are
// shared) weighs on both alike.
#include "models/content/feed_item.h"
#include "platform/list/paged_list_model.h"
#include "repositories/support/envelope.h"

#include "content_sample_data.h"

#include "support/ratio_reporter.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace nestvale;

constexpr int kPageSize = 20;

/// The reply body of the feed's first page, with the envelope around it.
QByteArray feedReply()
{
    devserver::SampleData people = devserver::SampleData::standard();
    const devserver::ContentSamples samples = devserver::ContentSamples::standard(people);
    const QJsonObject body{{"code", 0},
                           {"message", "success"},
                           {"data", samples.page(devserver::FeedQuery{}, 1, kPageSize, std::nullopt)}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

const QByteArray& replyBytes()
{
    static const QByteArray bytes = feedReply();
    return bytes;
}

/// The roles a feed card reads.
PagedListModel<FeedItem>::Roles feedRoles()
{
    return {
        {"itemId", [](const FeedItem& f) { return QVariant::fromValue(f.id); }},
        {"title", &FeedItem::title},
        {"content", &FeedItem::content},
        {"contentType", &FeedItem::contentType},
        {"cover",
         [](const FeedItem& f) { return f.coverImage() ? QVariant(f.coverImage()->uri) : QVariant(); }},
        {"publisher",
         [](const FeedItem& f) {
             return f.pubId ? QVariant(f.pubId->userNickname.value_or(QString())) : QVariant();
         }},
        {"likeCount", [](const FeedItem& f) { return QVariant::fromValue(f.likeCount); }},
        {"isLiked", &FeedItem::isLiked},
        {"isFavorited", &FeedItem::isFavorited},
        {"pubTime", &FeedItem::pubTime},
    };
}

/// What the app does with the reply: the REST client hands a feed page's
/// bytes on undecoded (the repository asks it to), the page is read into
/// records as the repository does, and a fresh list model takes the rows as
/// the home feed's first page.
void BM_FeedPageIntoListModel(benchmark::State& state)
{
    const QByteArray& bytes = replyBytes();
    for (auto _ : state) {
        auto loader = [&bytes](Live, int, int) -> QCoro::Task<Page<FeedItem>> {
            ApiResponse reply;
            reply.statusCode = 200;
            reply.rawBody = bytes;
            reply.jsonKept = true;
            co_return rest::shape::keptPage<FeedItem>(reply, rest::status200(QStringLiteral("Failed to load content")),
                                                      true);
        };
        PagedListModel<FeedItem> model(feedRoles(), &FeedItem::id, loader, {kPageSize, PageEnd::OnShortPage});
        model.refresh();
        if (model.rowCount() != kPageSize) {
            state.SkipWithError("the page did not land in the model at once");
            break;
        }
        benchmark::DoNotOptimize(model.items().constData());
    }
}

void BM_FeedPageQJsonDocumentOnly(benchmark::State& state)
{
    const QByteArray& bytes = replyBytes();
    for (auto _ : state) {
        const QJsonDocument doc = QJsonDocument::fromJson(bytes);
        if (doc.object()
                .value(QStringLiteral("data"))
                .toObject()
                .value(QStringLiteral("records"))
                .toArray()
                .size() != kPageSize) {
            state.SkipWithError("the reply does not hold a full page");
            break;
        }
        benchmark::DoNotOptimize(doc);
    }
}

constexpr int kRepetitions = 15;
constexpr double kWarmUpSeconds = 0.2;
constexpr double kSecondsPerRepetition = 0.1;

BENCHMARK(BM_FeedPageQJsonDocumentOnly)
    ->MinWarmUpTime(kWarmUpSeconds)
    ->MinTime(kSecondsPerRepetition)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FeedPageIntoListModel)
    ->MinWarmUpTime(kWarmUpSeconds)
    ->MinTime(kSecondsPerRepetition)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    return nestvale::bench::runWithRatio(count, args.data(), "feed/json", "BM_FeedPageIntoListModel",
                                         "BM_FeedPageQJsonDocumentOnly", [] {
                                             return " (" + std::to_string(kPageSize) + "-item feed page of " +
                                                    std::to_string(replyBytes().size()) +
                                                    " bytes: records and list model / JSON decoding alone)";
                                         });
}
