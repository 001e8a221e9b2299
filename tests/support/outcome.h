#pragma once

#include "models/support/parse_error.h"
#include "platform/http/api_exception.h"
#include "platform/http/app_error.h"
#include "support/async.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <ostream>

namespace nestvale::test {

/// How a call ended, for tables of cases: success, a business error with
/// its text, an ApiException with message and status, or a parse error.
struct Outcome
{
    enum class Kind { Ok, Business, Api, Parse, Other };
    Kind kind = Kind::Ok;
    QString text;
    std::optional<int> status;

    static Outcome ok() { return {}; }
    static Outcome business(QString text) { return {Kind::Business, std::move(text), std::nullopt}; }
    static Outcome api(QString message, std::optional<int> status = std::nullopt)
    {
        return {Kind::Api, std::move(message), status};
    }
    /// Any parse error (its text is not compared).
    static Outcome parse() { return {Kind::Parse, {}, std::nullopt}; }

    bool operator==(const Outcome& o) const
    {
        if (kind != o.kind)
            return false;
        if (kind == Kind::Parse || kind == Kind::Ok)
            return true;
        return text == o.text && status == o.status;
    }
};

inline void PrintTo(const Outcome& o, std::ostream* os)
{
    static const char* names[] = {"Ok", "Business", "Api", "Parse", "Other"};
    *os << names[static_cast<int>(o.kind)] << "(\"" << o.text.toStdString() << "\"";
    if (o.status)
        *os << ", " << *o.status;
    *os << ")";
}

/// Runs the task to its end and tells how it ended; `value` receives the
/// result on success.
template<typename T>
Outcome outcomeOf(QCoro::Task<T> task, std::optional<std::conditional_t<std::is_void_v<T>, bool, T>>* value = nullptr)
{
    try {
        if constexpr (std::is_void_v<T>) {
            awaitTask(std::move(task));
            if (value)
                *value = true;
        } else {
            auto result = awaitTask(std::move(task));
            if (value)
                value->emplace(std::move(result));
        }
        return Outcome::ok();
    } catch (const AppError& e) {
        return Outcome::business(e.text());
    } catch (const ApiException& e) {
        return Outcome::api(e.message(), e.statusCode());
    } catch (const ParseError& e) {
        Outcome o = Outcome::parse();
        o.text = e.text();
        return o;
    } catch (const TaskTimeout&) {
        throw;
    } catch (const std::exception& e) {
        return {Outcome::Kind::Other, QString::fromUtf8(e.what()), std::nullopt};
    }
}

} // namespace nestvale::test
