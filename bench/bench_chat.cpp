// The chat under load. A loopback STOMP server on its own thread sends 1,000
// text frames a second for ten seconds to a connected IMService (WebSocket,
// STOMP parser, message reading, store job, the unread total's live query).
// Printed:
//  - the UI event loop's lag: how late a timer that should fire every 2 ms
//    on the UI thread fires (p50, p99, max);
//  - the frames stored per second during those ten seconds;
//  - the ratio of the time per stored message, for a burst of frames sent
//    back to back after the paced run, to a bare SQLite loop that writes the
//    same rows with the same statements, measured in the same run.
// The database lives on tmpfs (/dev/shm) when there is one, so that the
// figures are the app's and not the disk's syncs (bench_store shows those).
#include "config/app_config.h"
#include "platform/http/api_client.h"
#include "repositories/file_repository.h"
#include "repositories/tenant_repository.h"
#include "repositories/user_repository.h"
#include "services/database_service.h"
#include "services/im_service.h"
#include "utils/logger.h"

#include "repositories/fake_session.h"
#include "support/bare_store.h"
#include "support/stomp_server.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

namespace {

using namespace nestvale;
using namespace std::chrono_literals;

constexpr int kRate = 1000;    // frames a second
constexpr int kSeconds = 10;   // of the paced run
constexpr int kBurst = 2000;   // frames sent back to back afterwards
constexpr int kPartners = 10;
constexpr int kTickMs = 2;     // the UI thread's timer
const QString kOwner = QStringLiteral("12");
const QByteArray kQueue = "/user/queue/private";

QString partnerOf(int i)
{
    return QString::number(100 + i % kPartners);
}

QString uuidOf(int i)
{
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
}

qint64 timeOf(int i)
{
    return 1700000000000 + i;
}

QByteArray frameBody(int i)
{
    return QStringLiteral(R"({"uuid":"%1","sender":"%2","receiver":"%3","sendTime":"%4","type":"TEXT","text":"%5"})")
        .arg(uuidOf(i), partnerOf(i), kOwner,
             QDateTime::fromMSecsSinceEpoch(timeOf(i), Qt::UTC).toString(Qt::ISODateWithMs),
             QStringLiteral("message %1").arg(i))
        .toUtf8();
}

/// The row the service stores for frame i.
ChatMessage storedRow(int i)
{
    ChatMessage m;
    m.uuid = uuidOf(i);
    m.content = QStringLiteral("message %1").arg(i);
    m.sender = partnerOf(i);
    m.receiver = kOwner;
    m.chatTargetId = m.sender;
    m.sendTime = timeOf(i);
    m.ownerId = kOwner;
    m.ownerType = QStringLiteral("personal");
    return m;
}

void runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 120s)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < limit.count())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

/// The STOMP server and its sending, on a thread of their own.
class Feeder
{
public:
    Feeder()
    {
        _context = new QObject;
        _context->moveToThread(&_thread);
        _thread.start();
        onThread([this] {
            _server = new test::StompServer(_context);
            _pacer = new QTimer(_context);
            _pacer->setTimerType(Qt::PreciseTimer);
            QObject::connect(_pacer, &QTimer::timeout, _context, [this] { pace(); });
        });
    }
    ~Feeder()
    {
        onThread([this] { delete _context; });
        _thread.quit();
        _thread.wait();
    }

    QString url()
    {
        QString u;
        onThread([&] { u = _server->url(); });
        return u;
    }
    bool subscribed()
    {
        bool yes = false;
        onThread([&] { yes = !_server->subscriptionOf(_server->lastPeer(), kQueue).isEmpty(); });
        return yes;
    }
    /// Sends frames [first, first + count) at kRate a second.
    void startPaced(int first, int count)
    {
        onThread([=, this] {
            _first = _next = first;
            _end = first + count;
            _clock.start();
            _pacer->start(1);
        });
    }
    bool pacedDone() const { return _pacedDone.load(); }
    /// Sends frames [first, first + count) as fast as it can.
    void burst(int first, int count)
    {
        QMetaObject::invokeMethod(_context, [=, this] {
            for (int i = first; i < first + count; ++i)
                _server->sendMessage(_server->lastPeer(), kQueue, frameBody(i));
        });
    }

private:
    void pace()
    {
        // Catches up after a late tick, so the rate holds over the run.
        const qint64 shouldHaveSent = _clock.elapsed() * kRate / 1000;
        while (_next < _end && _next - _first < shouldHaveSent)
            _server->sendMessage(_server->lastPeer(), kQueue, frameBody(_next++));
        if (_next >= _end) {
            _pacer->stop();
            _pacedDone = true;
        }
    }
    void onThread(const std::function<void()>& f)
    {
        QMetaObject::invokeMethod(_context, f, Qt::BlockingQueuedConnection);
    }

    QThread _thread;
    QObject* _context = nullptr;
    test::StompServer* _server = nullptr;
    QTimer* _pacer = nullptr;
    QElapsedTimer _clock;
    int _first = 0;
    int _next = 0;
    int _end = 0;
    std::atomic<bool> _pacedDone{false};
};

double percentile(std::vector<double> v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

QString placeForFiles()
{
    const QStorageInfo shm(QStringLiteral("/dev/shm"));
    if (shm.isValid() && shm.fileSystemType() == "tmpfs" && QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        return QStringLiteral("/dev/shm");
    return QDir::tempPath();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString base = placeForFiles();
    QTemporaryDir dir(base + QStringLiteral("/nestvale-bench-chat-XXXXXX"));

    AppDatabase::Options options;
    options.filePath = dir.filePath(QStringLiteral("nestvale_db.sqlite"));
    AppDatabase db(options);
    // Named conversations: no partner lookup runs.
    for (int p = 0; p < kPartners; ++p) {
        Conversation c;
        c.chatTargetId = partnerOf(p);
        c.nickname = c.username = QStringLiteral("partner %1").arg(p);
        c.ownerId = kOwner;
        c.ownerType = QStringLiteral("personal");
        auto job = db.addOrUpdateConversation(c);
        bool done = false;
        auto wait = [](QCoro::Task<> t, bool& done) -> QCoro::Task<> {
            co_await std::move(t);
            done = true;
        }(std::move(job), done);
        runUntil([&] { return done; });
    }

    Feeder feeder;
    const QString url = feeder.url();
    AppConfig config(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("http://127.0.0.1:9"), url,
                     QStringLiteral("http://127.0.0.1:9"), QStringLiteral("http://127.0.0.1:9"));
    Logger quiet(DebugLogFilter{false});
    ApiClient::Settings apiSettings;
    apiSettings.log = &quiet;
    apiSettings.logExchanges = false;
    ApiClient api(config, apiSettings);
    test::FakeSession session;
    UserRepository users(api, session);
    TenantRepository tenants(api);
    FileRepository files(api, config);

    // {"user_id":"12"}
    const QString token = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJ1c2VyX2lkIjoiMTIifQ.c2lnbmF0dXJl");
    const Account account{kOwner, "me", "https://a/me.png", token, "personal", "", std::nullopt, std::nullopt};
    IMService im(
        IMService::Session{[&] { return std::optional<Account>(account); },
                           [&] { return std::optional<QString>(token); }},
        db, url,
        [&](StompChatService::Identity identity, QObject* parent) {
            StompChatService::Settings s;
            s.log = &quiet;
            return new StompChatService(std::move(identity), {&db, &users, &tenants, &files}, s, parent);
        },
        &quiet);
    im.handleAccountChange();
    runUntil([&] { return im.chatService() && im.chatService()->status() == StompConnectionStatus::connected &&
                          feeder.subscribed(); },
             10s);
    if (!feeder.subscribed()) {
        std::printf("the chat did not connect\n");
        return 1;
    }

    // --- the paced run, with the UI thread's timer -------------------------
    std::vector<double> lags;
    lags.reserve(kRate * kSeconds / kTickMs + 100);
    QElapsedTimer tickClock;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    qint64 lastTick = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = tickClock.nsecsElapsed();
        lags.push_back(std::max(0.0, double(now - lastTick) / 1e6 - kTickMs));
        lastTick = now;
    });
    qint64 storedAtEnd = 0;
    const int total = kRate * kSeconds;
    QElapsedTimer run;
    run.start();
    tickClock.start();
    tick.start(kTickMs);
    feeder.startPaced(0, total);
    runUntil([&] { return feeder.pacedDone(); }, 60s);
    const double sendSeconds = double(run.nsecsElapsed()) / 1e9;
    storedAtEnd = im.totalUnreadCount();
    tick.stop();
    runUntil([&] { return im.totalUnreadCount() >= total; });
    const double drainedAfterMs = double(run.nsecsElapsed()) / 1e6 - sendSeconds * 1000;

    // --- a burst, end to end, against the bare loop -------------------------
    QElapsedTimer burst;
    burst.start();
    feeder.burst(total, kBurst);
    runUntil([&] { return im.totalUnreadCount() >= total + kBurst; });
    const double chatPerMessageUs = double(burst.nsecsElapsed()) / 1e3 / kBurst;
    const qint64 storedInAll = im.totalUnreadCount();

    double barePerMessageUs = 0;
    {
        QTemporaryDir bareDir(base + QStringLiteral("/nestvale-bench-chat-XXXXXX"));
        const QString path = bareDir.filePath(QStringLiteral("nestvale_db.sqlite"));
        {
            AppDatabase::Options o;
            o.filePath = path;
            AppDatabase schema(o);
            bool done = false;
            auto open = [](AppDatabase& d, bool& done) -> QCoro::Task<> {
                co_await d.getKv(QStringLiteral("open"));
                done = true;
            }(schema, done);
            runUntil([&] { return done; });
        }
        bench::BareStore bare(path);
        QElapsedTimer t;
        t.start();
        for (int i = total; i < total + kBurst; ++i)
            bare.store(storedRow(i));
        barePerMessageUs = double(t.nsecsElapsed()) / 1e3 / kBurst;
    }

    im.close();
    runUntil([] { return false; }, 300ms);

    std::printf("files on %s\n", qPrintable(base));
    std::printf("lag of a %d ms UI-thread timer over %.1f s at %d frames/s: p50 %.2f ms, p99 %.2f ms, max %.2f ms "
                "(%zu ticks)\n",
                kTickMs, sendSeconds, kRate, percentile(lags, 0.5), percentile(lags, 0.99),
                lags.empty() ? 0.0 : *std::max_element(lags.begin(), lags.end()), lags.size());
    std::printf("stored %lld of %d frames during the run: %.0f frames/s (all stored %.0f ms after the last frame)\n",
                static_cast<long long>(storedAtEnd), total, double(storedAtEnd) / sendSeconds,
                std::max(0.0, drainedAfterMs));
    std::printf("burst of %d frames: %.1f us per stored message; bare SQLite loop: %.1f us (%lld rows in all)\n",
                kBurst, chatPerMessageUs, barePerMessageUs, static_cast<long long>(storedInAll));
    std::printf("ratio chat/bare: %.2f (time per stored message, WebSocket to row, against the same rows written "
                "bare)\n",
                barePerMessageUs > 0 ? chatPerMessageUs / barePerMessageUs : 0.0);
    return storedInAll >= total + kBurst ? 0 : 1;
}
