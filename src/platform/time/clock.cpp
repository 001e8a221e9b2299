/*
 * Supplies periodic ticks and the current time from either the system or a clock moved by hand.
 * Clock::of() picks the manual clock when the registry holds one. On the system side ticks come
 * from a QTimer; on the manual side advance() goes over the tickers that createTicker() handed
 * out, moves their countdowns and the clock together, and then fires those that are due.
 */
#include "clock.h"

#include "platform/registry/service_registry.h"

#include <algorithm>

namespace nestvale {

namespace {

class TimerTicker : public Ticker
{
public:
    // The timer is a member as well as a child of the ticker. It is destroyed before the QObject
    // base, which then no longer finds it among the children to delete.
    explicit TimerTicker(QObject* parent) : Ticker(parent), _timer(this)
    {
        connect(&_timer, &QTimer::timeout, this, &Ticker::ticked);
    }
    void start(std::chrono::milliseconds interval) override { _timer.start(interval); }
    void stop() override { _timer.stop(); }
    bool isActive() const override { return _timer.isActive(); }

private:
    QTimer _timer;
};

class SystemClock : public Clock
{
public:
    Ticker* createTicker(QObject* parent) override { return new TimerTicker(parent); }
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
};

} // namespace

Clock& Clock::system()
{
    static SystemClock clock;
    return clock;
}

Clock& Clock::of(ServiceRegistry& registry)
{
    if (ManualClock* manual = registry.tryFind<ManualClock>()) return *manual;
    return system();
}

class ManualClock::ManualTicker : public Ticker
{
public:
    using Ticker::Ticker;
    void start(std::chrono::milliseconds interval) override
    {
        // At least 1 ms: with 0 the step in advance() would be 0 too and its loop would never end.
        _interval = std::max(interval, std::chrono::milliseconds(1));
        _untilNext = _interval;
        _active = true;
    }
    void stop() override { _active = false; }
    bool isActive() const override { return _active; }

    std::chrono::milliseconds untilNext() const { return _untilNext; }
    /// Lets time pass; true when a tick is due now.
    bool elapse(std::chrono::milliseconds time)
    {
        _untilNext -= time;
        if (_untilNext > std::chrono::milliseconds(0)) return false;
        _untilNext = _interval;
        return true;
    }
    void fire() { emit ticked(); }

private:
    std::chrono::milliseconds _interval{1000};
    std::chrono::milliseconds _untilNext{1000};
    bool _active = false;
};

ManualClock::ManualClock() : _now(QDateTime::currentDateTimeUtc()) {}

ManualClock::ManualClock(QDateTime start) : _now(start.toUTC()) {}

Ticker* ManualClock::createTicker(QObject* parent)
{
    auto* ticker = new ManualTicker(parent);
    _tickers.emplace_back(ticker);
    return ticker;
}

// With one ticker of 1000 ms just started, advancing by 2500 takes steps of 1000, 1000 and 500:
// two ticks, and 500 ms left until the third.
void ManualClock::advance(std::chrono::milliseconds by)
{
    // Step from one tick to the next, so that a ticker started or stopped by
    // another's tick sees the right time.
    while (by > std::chrono::milliseconds(0)) {
        std::erase_if(_tickers, [](const QPointer<ManualTicker>& t) { return t.isNull(); });
        std::chrono::milliseconds step = by;
        for (const auto& t : _tickers) {
            if (t && t->isActive()) step = std::min(step, t->untilNext());
        }
        by -= step;
        _now = _now.addMSecs(step.count());
        // Time passes for all first; a tick that restarts a ticker then
        // starts it from the new time.
        std::vector<QPointer<ManualTicker>> due;
        for (const auto& t : _tickers) {
            if (t && t->isActive() && t->elapse(step)) due.push_back(t);
        }
        // A tick's handler may stop or delete another due ticker, hence both checks, or create
        // one, which is why this loop does not run over _tickers.
        for (const auto& t : due) {
            if (t && t->isActive()) t->fire();
        }
    }
}

int ManualClock::activeTickers() const
{
    return int(std::count_if(_tickers.begin(), _tickers.end(),
                             [](const QPointer<ManualTicker>& t) { return t && t->isActive(); }));
}

} // namespace nestvale
