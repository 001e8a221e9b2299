// The app's own file chooser opening on a folder of 200 photos of 4000×3000
// pixels, against the same chooser opening on a folder of 200 files that
// are no pictures, measured in one run: the time from the chooser's
// opening to its first frame that shows the folder's rows. The photos'
// thumbnails are made on worker threads, so the ratio should stay near
// one. Beside it, per benchmark: the longest the interface thread was held
// (how late a 2 ms timer fired) from the opening until every thumbnail
// asked for had been made, and how many thumbnails the first frame
// already showed (a flat colour decodes fast enough for some to be in it).
// The photos are JPEGs of a flat colour, encoded once in the set-up and
// written 200 times; every iteration starts with no thumbnail kept, and
// the two folders' iterations take turns.
#include "platform/media/file_thumbnails.h"
#include "platform/media/media_picker.h"

#include "support/ratio_reporter.h"

#include <QBuffer>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace nestvale;

constexpr int kFiles = 200;
constexpr int kTickMs = 2;

/// Runs the event loop until `done` holds or `ms` have passed; whether it held.
bool spinUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

QByteArray flatPhoto()
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    image.fill(QColor(90, 140, 110));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

/// The two folders, an empty one to stand on between the openings, and the
/// chooser in a phone-wide window.
class Bench
{
public:
    /// Made in main, after the application object, and gone before it.
    static Bench& instance() { return *g_bench; }
    static inline Bench* g_bench = nullptr;

    Bench()
    {
        QDir root(_root.path());
        for (const char* name : {"photos", "files", "empty"})
            root.mkdir(QString::fromLatin1(name));
        const QByteArray photo = flatPhoto();
        for (int i = 0; i < kFiles; ++i) {
            const QString number = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
            QFile jpeg(QDir(photos()).filePath(QStringLiteral("IMG_%1.jpg").arg(number)));
            QFile note(QDir(files()).filePath(QStringLiteral("note_%1.txt").arg(number)));
            if (!jpeg.open(QIODevice::WriteOnly) || !note.open(QIODevice::WriteOnly)) return;
            jpeg.write(photo);
            note.write("a note that is no picture\n");
        }
        _engine.addImportPath(QStringLiteral("qrc:/"));
        _window.resize(420, 820);
        QQmlComponent component(&_engine);
        component.setData("import QtQuick\nimport Nestvale\nMediaPickerLayer { anchors.fill: parent }\n",
                          QUrl(QStringLiteral("qrc:/bench/layer.qml")));
        _layer.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!_layer) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return;
        }
        _layer->setParentItem(_window.contentItem());
        _window.show();
        // The layer builds the chooser at the first pick, which is answered
        // at once; the benchmark then opens the chooser itself.
        auto pick = MediaPicker::instance().pickPictureFiles(QStringLiteral("Pictures"));
        spinUntil([&] { return (_dialog = _layer->findChild<QObject*>(QStringLiteral("mediaFileDialog"))); }, 5000);
        MediaPicker::instance().cancel();
        if (_dialog) _list = findNamed(_dialog->property("contentItem").value<QQuickItem*>(), QStringLiteral("chooserList"));
    }

    bool ready() const { return _dialog != nullptr && _list != nullptr; }
    QString photos() const { return _root.filePath(QStringLiteral("photos")); }
    QString files() const { return _root.filePath(QStringLiteral("files")); }

    struct Opening
    {
        /// To the first frame with the folder's rows; negative when it did not show.
        double seconds = -1;
        /// The interface thread's longest hold (ms) until every thumbnail asked for was made.
        double longestHoldMs = 0;
        /// The thumbnails already in that first frame.
        int thumbnailsInFirstFrame = 0;
    };
    /// One opening of the chooser on `folder`.
    Opening open(const QString& folder)
    {
        // Not timed: closed, on the empty folder, nothing kept, the workers idle.
        QMetaObject::invokeMethod(_dialog, "reject");
        _dialog->setProperty("folder", QUrl::fromLocalFile(_root.filePath(QStringLiteral("empty"))));
        spinUntil([&] { return _list->property("count").toInt() == 0 && FileThumbnails::instance().idle(); }, 10000);
        FileThumbnails::instance().clear();
        spinUntil([] { return false; }, 20);

        const QString first = QStringLiteral("chooserEntry_") + QDir(folder).entryList(QDir::Files, QDir::Name).value(0);
        bool rowsInFrame = false;
        bool shown = false;
        QElapsedTimer clock;
        Opening opening;
        int thumbnails = 0;
        const auto synced = QObject::connect(&_window, &QQuickWindow::afterAnimating, [&] {
            rowsInFrame = _list->property("count").toInt() == kFiles && findNamed(_list, first) != nullptr;
            if (rowsInFrame && !shown) thumbnails = countShown(_list, QStringLiteral("chooserThumbnail"));
        });
        const auto swapped = QObject::connect(&_window, &QQuickWindow::frameSwapped, [&] {
            if (rowsInFrame && !shown) {
                shown = true;
                opening.seconds = double(clock.nsecsElapsed()) / 1e9;
                opening.thumbnailsInFirstFrame = thumbnails;
            }
        });
        // The interface thread's holds: how late each 2 ms tick comes.
        QElapsedTimer sinceTick;
        double& longestHold = opening.longestHoldMs;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(kTickMs);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longestHold = std::max(longestHold, double(sinceTick.nsecsElapsed()) / 1e6 - kTickMs);
            sinceTick.restart();
        });

        clock.start();
        sinceTick.start();
        ticker.start();
        _dialog->setProperty("folder", QUrl::fromLocalFile(folder));
        // Under an id of its own: its answer goes to no pick.
        QMetaObject::invokeMethod(_dialog, "ask", Q_ARG(QVariant, -1), Q_ARG(QVariant, QStringLiteral("Pictures")),
                                  Q_ARG(QVariant, QStringList{QStringLiteral("All files (*)")}),
                                  Q_ARG(QVariant, true));
        spinUntil([&] { return shown; }, 10000);
        spinUntil([] { return FileThumbnails::instance().idle(); }, 60000);
        ticker.stop();
        QObject::disconnect(synced);
        QObject::disconnect(swapped);
        return opening;
    }

private:
    static int countShown(QQuickItem* root, const QString& name)
    {
        if (!root || !root->isVisible()) return 0;
        int count = root->objectName() == name ? 1 : 0;
        for (QQuickItem* child : root->childItems())
            count += countShown(child, name);
        return count;
    }
    static QQuickItem* findNamed(QQuickItem* root, const QString& name)
    {
        if (!root) return nullptr;
        if (root->objectName() == name) return root;
        for (QQuickItem* child : root->childItems())
            if (QQuickItem* found = findNamed(child, name)) return found;
        return nullptr;
    }

    QTemporaryDir _root;
    QQmlEngine _engine;
    QQuickWindow _window;
    std::unique_ptr<QQuickItem> _layer;
    QObject* _dialog = nullptr;
    QQuickItem* _list = nullptr;
};

void openOn(benchmark::State& state, const QString& folder)
{
    Bench& bench = Bench::instance();
    if (!bench.ready()) {
        state.SkipWithError("the chooser did not load");
        return;
    }
    double longestHold = 0;
    int thumbnails = 0;
    int openings = 0;
    for (auto _ : state) {
        const Bench::Opening opening = bench.open(folder);
        if (opening.seconds < 0) {
            state.SkipWithError("the chooser did not show the folder's rows");
            break;
        }
        state.SetIterationTime(opening.seconds);
        longestHold = std::max(longestHold, opening.longestHoldMs);
        thumbnails += opening.thumbnailsInFirstFrame;
        ++openings;
    }
    state.counters["longest_hold_ms"] = longestHold;
    state.counters["thumbnails_in_first_frame"] = openings > 0 ? double(thumbnails) / openings : 0;
}

void BM_ChooserFirstFrameFolderOfFiles(benchmark::State& state)
{
    openOn(state, Bench::instance().files());
}

void BM_ChooserFirstFrameFolderOfPhotos(benchmark::State& state)
{
    openOn(state, Bench::instance().photos());
}

BENCHMARK(BM_ChooserFirstFrameFolderOfFiles)
    ->UseManualTime()
    ->Iterations(4)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChooserFirstFrameFolderOfPhotos)
    ->UseManualTime()
    ->Iterations(4)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    // The set-up (the photos, the chooser's first build) and one opening of
    // each folder before anything is counted.
    Bench bench;
    Bench::g_bench = &bench;
    if (bench.ready()) {
        bench.open(bench.files());
        bench.open(bench.photos());
    }
    return nestvale::bench::runWithRatio(count, args.data(), "chooser-first-frame photos/files",
                               "BM_ChooserFirstFrameFolderOfPhotos", "BM_ChooserFirstFrameFolderOfFiles", [] {
                                   return " (" + std::to_string(kFiles) +
                                          " JPEGs of 4000x3000 / as many files that are no pictures)";
                               });
}
