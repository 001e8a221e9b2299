// Resident memory while a 1,000-item feed is scrolled through the home
// list, against the idle dashboard, in one run. The feed has the
// development server's shape; its pictures (a distinct address per item)
// and avatars come from a loopback server. A fresh child process (this
// program in probe mode) builds the dashboard, reports its resident set
// once idle, then scrolls the recommended list a screen per frame until
// all 1,000 items are in, reporting at every 250, and once more after a
// quiet second. Flat figures mean that delegates and pictures are
// recycled and the image cache stays bounded.
#include "config/app_config.h"
#include "my_app.h"
#include "platform/list/list_model_base.h"
#include "platform/registry/service_registry.h"
#include "startup.h"

#include "content_sample_data.h"
#include "support/probe_process.h"
#include "support/resident_memory.h"
#include "support/rest_server.h"

#include <QBuffer>
#include <QCoroTask>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

using namespace nestvale;

constexpr int kItems = 1000;
constexpr int kSettleMs = 1000;

using nestvale::bench::residentKiB;

/// The sample feed repeated to `kItems` items with ids of their own and a
/// cover address of their own.
QJsonArray thousandItems()
{
    devserver::SampleData people = devserver::SampleData::standard();
    const devserver::ContentSamples samples = devserver::ContentSamples::standard(people);
    const QJsonArray base =
        samples.page(devserver::FeedQuery{}, 1, 1000, std::nullopt).value("records").toArray();
    QJsonArray out;
    for (int i = 0; i < kItems && !base.isEmpty(); ++i) {
        QJsonObject item = base.at(i % base.size()).toObject();
        item["id"] = 1'000'000 + i;
        QJsonArray resources;
        for (const QJsonValue& v : item.value("resources").toArray()) {
            QJsonObject r = v.toObject();
            if (r.value("type").toString() == QLatin1String("IMAGE"))
                r["uri"] = QStringLiteral("/pictures/%1%2").arg(i).arg(r.value("uri").toString());
            resources.append(r);
        }
        item["resources"] = resources;
        out.append(item);
    }
    return out;
}

QByteArray picture()
{
    QImage image(640, 400, QImage::Format_RGB32);
    image.fill(QColor(120, 160, 200));
    QPainter painter(&image);
    painter.fillRect(80, 80, 480, 240, QColor(240, 200, 120));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QQuickItem* findNamed(QQuickItem* root, const QString& name)
{
    if (!root) return nullptr;
    if (root->objectName() == name) return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findNamed(child, name)) return found;
    return nullptr;
}

int probeScroll(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    const QJsonArray items = thousandItems();
    const QByteArray png = picture();
    test::RestServer server;
    server.setRecording(false);
    server.on("GET", "/*", test::Reply::text(png, 200, "image/png"));
    server.on("GET", "/contents/recommendations", [&items](const test::RecordedRequest& request) {
        const int number = request.queryValue("pageNumber").value_or("1").toInt();
        const int size = request.queryValue("pageSize").value_or("10").toInt();
        QJsonArray records;
        for (int i = (number - 1) * size; i < number * size && i < items.size(); ++i)
            records.append(items.at(i));
        return test::envelope(
            test::pageOf(records, number, size, int(items.size()), (int(items.size()) + size - 1) / size));
    });
    ServiceRegistry& registry = ServiceRegistry::instance();
    registry.putPermanent(std::make_unique<AppConfig>(server.baseUrl(), server.baseUrl(), "ws://127.0.0.1:9",
                                                      server.baseUrl(), server.baseUrl()));

    std::unique_ptr<MyApp> myApp;
    int rc = 0;
    QTimer scroller;
    auto run = [&]() -> QCoro::Task<> {
        try {
            co_await startUp(registry);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "start-up failed: %s\n", e.what());
            rc = 3;
            QCoreApplication::exit(3);
            co_return;
        }
        myApp = std::make_unique<MyApp>(QStringLiteral("/dashboard"), std::nullopt);
        myApp->build();
        QTimer::singleShot(kSettleMs * 2, [&] {
            QQuickItem* list = findNamed(myApp->window()->contentItem(), QStringLiteral("recommendedList"));
            auto* view = list ? findNamed(list, QStringLiteral("listView")) : nullptr;
            auto* model = list ? list->property("model").value<ListModelBase*>() : nullptr;
            if (!view || !model) {
                std::fprintf(stderr, "no recommended list\n");
                QCoreApplication::exit(4);
                return;
            }
            std::printf("idle %ld\n", residentKiB());
            std::fflush(stdout);
            int next = 250;
            QObject::connect(&scroller, &QTimer::timeout, [&, view, model, next]() mutable {
                // A list view's content starts at originY, not at 0.
                const qreal origin = view->property("originY").toReal();
                const qreal end =
                    origin + std::max<qreal>(0, view->property("contentHeight").toReal() - view->height());
                view->setProperty("contentY",
                                  std::min(view->property("contentY").toReal() + view->height(), end));
                while (model->count() >= next && next <= kItems) {
                    std::printf("at %d %ld\n", next, residentKiB());
                    std::fflush(stdout);
                    next += 250;
                }
                if (model->count() >= kItems && model->atEnd()) {
                    scroller.stop();
                    QTimer::singleShot(kSettleMs, [] {
                        std::printf("after %ld\n", residentKiB());
                        std::fflush(stdout);
                        QCoreApplication::exit(0);
                    });
                }
            });
            scroller.start(16);
        });
    };
    auto task = run();
    const int exec = QCoreApplication::exec();
    myApp.reset();
    registry.clear();
    return rc ? rc : exec;
}

long figure(const std::string& out, const std::string& label)
{
    const auto at = out.find(label + ' ');
    return at == std::string::npos ? -1 : std::stol(out.substr(at + label.size() + 1));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--probe") == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return probeScroll(1, argv);
    }
    const bench::ProbeRun run = bench::runProbe(bench::selfPath(argv[0]), "scroll");
    const long idle = figure(run.out, "idle");
    const long after = figure(run.out, "after");
    std::printf("resident memory of the idle dashboard: %ld KiB\n", idle);
    for (int at = 250; at <= kItems; at += 250)
        std::printf("  with %4d items scrolled through: %ld KiB\n", at,
                    figure(run.out, "at " + std::to_string(at)));
    std::printf("  a second after the last item: %ld KiB\n", after);
    if (run.ok && idle > 0 && after > 0)
        std::printf("ratio resident-memory scrolled-1000/idle-dashboard: %.2f\n",
                    double(after) / double(idle));
    else
        std::printf("ratio resident-memory scrolled-1000/idle-dashboard: unavailable (the probe failed)\n");
    return 0;
}
