#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <memory>
#include <vector>

namespace nestvale {

class ServiceRegistry;

/// A periodic tick on the UI event loop. Countdowns and delayed closes run
/// on it, so that tests can move time on by hand.
class Ticker : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// (Re)starts ticking every `interval`; the first tick comes one interval from now.
    virtual void start(std::chrono::milliseconds interval) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

signals:
    void ticked();
};

/// Where tickers come from. The app runs on the system clock; a test
/// registers a ManualClock in the registry and advances it.
class Clock
{
public:
    virtual ~Clock() = default;

    /// A stopped ticker owned by `parent`.
    virtual Ticker* createTicker(QObject* parent) = 0;
    /// The current time, in UTC.
    virtual QDateTime now() const = 0;

    /// Ticks on a QTimer.
    static Clock& system();
    /// The clock registered in `registry`, else the system clock.
    static Clock& of(ServiceRegistry& registry);
};

/// A clock that moves only when told to.
class ManualClock : public Clock
{
public:
    /// Starts at the system's current time.
    ManualClock();
    explicit ManualClock(QDateTime start);

    Ticker* createTicker(QObject* parent) override;
    QDateTime now() const override { return _now; }

    /// Moves time on: `now()` moves with it, and every running ticker fires
    /// once per whole interval that passed, in order of time.
    void advance(std::chrono::milliseconds by);

    /// How many tickers are running now.
    int activeTickers() const;

private:
    class ManualTicker;
    std::vector<QPointer<ManualTicker>> _tickers;
    QDateTime _now;
};

} // namespace nestvale
