#pragma once

// What a probe process (the app in a benchmark's probe mode, or a floor
// program) reports to the benchmark that started it, on its output.
#include "support/resident_memory.h"

#include <QCoreApplication>
#include <QObject>
#include <QQuickWindow>
#include <QTimer>

#include <chrono>
#include <cstdio>

namespace nestvale::bench {

/// How long a window stays quiet after its first frame before its resident
/// set is read.
constexpr int kSettleMs = 1000;

/// The step that ends the first-frame benchmark's measurement.
constexpr const char* kFirstFrame = "first frame";

/// One line per step: "step <name>\t<steady clock ns>". The steady clock is
/// the system's monotonic clock, so the parent can compare.
inline void markStep(const char* step)
{
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    std::printf("step %s\t%lld\n", step, static_cast<long long>(ns));
    std::fflush(stdout);
}

/// After the window's first frame and a quiet second, prints "rss <KiB>"
/// and quits.
inline void reportResidentWhenSettled(QQuickWindow* window)
{
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [window] {
            QTimer::singleShot(kSettleMs, window, [] {
                std::printf("rss %ld\n", residentKiB());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        },
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

/// Marks the window's first frame and quits.
inline void markFirstFrameAndQuit(QQuickWindow* window)
{
    // The render thread may emit it: queued, so it lands on this thread.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            markStep(kFirstFrame);
            QCoreApplication::exit(0);
        },
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

} // namespace nestvale::bench
