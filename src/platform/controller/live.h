#pragma once

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace nestvale {

class Controller;

/// What work started on someone's behalf lives by: a controller until it
/// closes, the session service until it goes. Ending it (or deleting it)
/// ends every wait of the work at once.
class LiveScope : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~LiveScope() override;

    bool isEnded() const { return _ended; }
    /// Idempotent; emits `ended` once.
    void end();

signals:
    void ended();

private:
    bool _ended = false;
};

/// Thrown out of an awaited step when the action it belongs to no longer
/// counts: its scope ended (the controller closed), or a newer run of the
/// same latest-only action started (the session it began in was replaced). It is deliberately not a std::exception, so that an
/// action's own `catch (const std::exception&)` never swallows it; the
/// action runner catches it and leaves every state alone.
struct ActionAbandoned
{
};

/// Generation counter of a latest-only action: a run counts while its
/// generation is the newest. It must live as long as its scope.
struct LatestSlot
{
    quint64 generation = 0;
};

/// Handed to an action's body. `co_await live(task)` awaits the task while
/// the action still counts and throws ActionAbandoned otherwise; when the
/// controller closes, the wait ends at once (the task's late result is
/// dropped), so a closed page neither waits for nor writes after its
/// requests.
class Live
{
public:
    Live() = default;
    Live(LiveScope* scope, const LatestSlot* slot, quint64 generation);
    /// Lives by the controller until it closes.
    explicit Live(Controller* controller, const LatestSlot* slot = nullptr, quint64 generation = 0);

    /// The scope is open and no newer run of this action started.
    bool current() const;
    /// The scope ended or went; a superseded run's scope is still open.
    bool scopeEnded() const { return !_scope || _scope->isEnded(); }
    /// Throws ActionAbandoned unless current().
    void check() const;

    template<typename T>
    auto operator()(QCoro::Task<T> task) const;

    /// Calls `onClose` (once, queued) when the scope ends.
    QMetaObject::Connection watchClose(std::function<void()> onClose) const;

private:
    QPointer<LiveScope> _scope;
    const LatestSlot* _slot = nullptr;
    quint64 _generation = 0;
};

namespace detail {

template<typename T>
struct LiveStepState
{
    using Value = std::conditional_t<std::is_void_v<T>, bool, T>;
    std::optional<Value> value;
    std::exception_ptr error;
    bool done = false;
    bool abandoned = false;
    bool resumed = false;
    std::coroutine_handle<> waiter;

    void resume()
    {
        if (resumed || !waiter) return;
        resumed = true;
        waiter.resume();
    }
};

template<typename T>
QCoro::Task<> runLiveStep(QCoro::Task<T> task, std::shared_ptr<LiveStepState<T>> state)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            state->value = true;
        } else {
            state->value = co_await std::move(task);
        }
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    state->resume();
}

template<typename T>
class LiveStepAwaiter
{
public:
    LiveStepAwaiter(QCoro::Task<T> task, Live live)
        : _task(std::move(task))
        , _live(std::move(live))
        , _state(std::make_shared<LiveStepState<T>>())
    {
    }
    LiveStepAwaiter(LiveStepAwaiter&&) = default;
    ~LiveStepAwaiter() { QObject::disconnect(_watch); }

    bool await_ready() const { return !_live.current(); }

    bool await_suspend(std::coroutine_handle<> waiter)
    {
        auto state = _state;
        // The step runs on its own frame, so the task may outlive this wait.
        [[maybe_unused]] auto runner = runLiveStep<T>(std::move(_task), state);
        if (state->done) return false;
        state->waiter = waiter;
        _watch = _live.watchClose([state] {
            if (state->resumed) return;
            state->abandoned = true;
            state->resume();
        });
        return true;
    }

    auto await_resume()
    {
        QObject::disconnect(_watch);
        if (_state->abandoned || !_live.current()) throw ActionAbandoned{};
        if (_state->error) std::rethrow_exception(_state->error);
        if constexpr (!std::is_void_v<T>) return std::move(*_state->value);
    }

private:
    QCoro::Task<T> _task;
    Live _live;
    std::shared_ptr<LiveStepState<T>> _state;
    QMetaObject::Connection _watch;
};

} // namespace detail

template<typename T>
auto Live::operator()(QCoro::Task<T> task) const
{
    return detail::LiveStepAwaiter<T>(std::move(task), *this);
}

} // namespace nestvale
