/*
 * Interprets the server's reply envelope, an object with a "code", a message and a "data" payload.
 * An ErrorRule decides first whether the reply counts as failed and which exception that raises;
 * the shape functions then pick the wanted part out of "data". Pages can be read in two ways, from
 * the decoded JSON tree or by one pass over the raw bytes, and both must agree on what counts as
 * success and on how page figures default.
 */
#include "envelope.h"

#include "models/support/json_reader.h"
#include "platform/http/json_body.h"

namespace nestvale::rest {

bool isSuccess(const ApiResponse& reply)
{
    if (!reply.data.isObject())
        return false;
    // Comparing the text form lets the number 0 and the string "0" both pass.
    return JsonBody::textForm(reply.data.toObject().value(QStringLiteral("code"))) == u"0";
}

std::optional<QString> serverMessage(const ApiResponse& reply, const QString& key)
{
    // A reply that is no object converts to an empty one, so it ends in the absent branch without
    // a check of its own.
    const QJsonValue message = reply.data.toObject().value(key);
    if (isAbsent(message))
        return std::nullopt;
    return JsonBody::textForm(message);
}

std::optional<QString> nonEmptyServerMessage(const ApiResponse& reply)
{
    std::optional<QString> message = serverMessage(reply);
    // Folding an empty message into "none" lets a caller's value_or() supply its own text.
    if (message && message->isEmpty())
        return std::nullopt;
    return message;
}

QJsonValue payload(const ApiResponse& reply)
{
    // Undefined stands for a missing payload, while an explicit null under "data" is returned as
    // null.
    if (!reply.data.isObject())
        return QJsonValue::Undefined;
    return reply.data.toObject().value(QStringLiteral("data"));
}

// --- error rules ---------------------------------------------------------------

ErrorRule ErrorRule::orDefault(QString text) const
{
    // Works on a copy, so a rule can be refined in a chain without altering the one it came from.
    ErrorRule copy = *this;
    copy._default = std::move(text);
    return copy;
}

ErrorRule ErrorRule::messageFrom(QString key) const
{
    ErrorRule copy = *this;
    copy._messageKey = std::move(key);
    return copy;
}

void ErrorRule::check(const ApiResponse& reply) const
{
    switch (_kind) {
    case Kind::Ignored:
        return;
    case Kind::Status200:
        // Looks at the HTTP status alone; a nonzero "code" in a 200 reply passes.
        if (reply.statusCode != 200)
            throw AppError(_text);
        return;
    case Kind::WhenBodyCame:
        // A reply without a body counts as success; one with a body has to pass the same test as
        // Prefixed.
        if (!reply.hasBody())
            return;
        [[fallthrough]];
    case Kind::Prefixed:
        // With prefix "P: " and message "full" the error reads "P: full". The default steps in
        // when the message is absent, not when it is an empty string, which leaves the bare
        // prefix.
        if (!isSuccess(reply))
            throw AppError(_text + serverMessage(reply, _messageKey).value_or(_default));
        return;
    case Kind::Fixed:
        if (!isSuccess(reply))
            throw AppError(_text);
        return;
    case Kind::Api:
        // Here the rule's text replaces a missing message instead of preceding it, and the
        // exception type differs from the other rules.
        if (!isSuccess(reply))
            throw ApiException(serverMessage(reply, _messageKey).value_or(_text));
        return;
    }
}

ErrorRule prefixed(QString prefix)
{
    return ErrorRule(ErrorRule::Kind::Prefixed, std::move(prefix));
}

ErrorRule whenBodyCame(QString prefix)
{
    return ErrorRule(ErrorRule::Kind::WhenBodyCame, std::move(prefix));
}

ErrorRule fixedText(QString text)
{
    return ErrorRule(ErrorRule::Kind::Fixed, std::move(text));
}

ErrorRule apiError(QString fallback)
{
    return ErrorRule(ErrorRule::Kind::Api, std::move(fallback));
}

ErrorRule ignored()
{
    return ErrorRule(ErrorRule::Kind::Ignored, {});
}

ErrorRule status200(QString text)
{
    return ErrorRule(ErrorRule::Kind::Status200, std::move(text));
}

// --- shapes --------------------------------------------------------------------

namespace shape {

QString describe(const QJsonValue& value)
{
    return json::typeName(value);
}

namespace {
QJsonValue underData(const ApiResponse& reply, const QString& key)
{
    // Absent data gives Undefined and leaves the decision to the caller, as does an object lacking
    // the key; data of another type, such as a number, throws.
    const QJsonValue data = payload(reply);
    if (isAbsent(data))
        return QJsonValue::Undefined;
    if (!data.isObject())
        throw ParseError(QStringLiteral("data: expected an object holding \"%1\", got %2").arg(key, describe(data)));
    return data.toObject().value(key);
}
} // namespace

QJsonValue pageRecords(const ApiResponse& reply)
{
    return underData(reply, QStringLiteral("records"));
}

PageFigures pageFigures(const ApiResponse& reply)
{
    PageFigures figures;
    const QJsonValue data = payload(reply);
    if (!data.isObject())
        return figures;
    const QJsonObject object = data.toObject();
    // Writes the target just for integers, so a missing or odd figure keeps the default from
    // PageFigures and never fails the page.
    const auto read = [&object](const char* key, qint64& into) {
        const QJsonValue v = object.value(QLatin1String(key));
        if (json::isInteger(v))
            into = v.toInteger();
    };
    read("pageNum", figures.pageNumber);
    read("totalPages", figures.totalPages);
    read("totalCount", figures.total);
    return figures;
}

bool readsPulled(const ErrorRule& rule)
{
    // Has no default branch, so a newly added kind that is not listed falls through to false and
    // its pages are read from the decoded tree.
    switch (rule.kind()) {
    case ErrorRule::Kind::Prefixed:
    case ErrorRule::Kind::WhenBodyCame:
    case ErrorRule::Kind::Fixed:
    case ErrorRule::Kind::Api:
    case ErrorRule::Kind::Status200:
        return true;
    case ErrorRule::Kind::Ignored:
        break;
    }
    return false;
}

namespace detail {

// Reads a page in one pass, handing each record to the callback, which must consume exactly one
// array element. False means the body did not have the expected form; by then records may have
// been delivered and figures written, so the caller must treat both as partial. Without
// codeMustBeZero, "code" is skipped like an unknown key.
bool pullPage(QByteArrayView body, bool codeMustBeZero, PageFigures& figures,
              const std::function<bool(JsonPull&)>& record)
{
    JsonPull in(body);
    if (!in.beginObject()) return false;
    bool sawCode = false;
    bool sawData = false;
    QByteArrayView key;
    while (in.nextKey(key)) {
        if (key == "code" && codeMustBeZero) {
            // The success test: 0 or "0", as isSuccess() reads it.
            if (sawCode) return false;
            sawCode = true;
            QString text;
            qint64 number = -1;
            const bool zero = in.peek() == '"' ? in.readString(text) && text == u"0"
                                               : in.readInteger(number) && number == 0;
            if (!zero) return false;
        } else if (key == "data") {
            // A repeated "data" is refused because its records would be delivered on top of the
            // first ones; a null one fails at beginObject().
            if (sawData || !in.beginObject()) return false;
            sawData = true;
            bool sawRecords = false;
            unsigned seen = 0;
            QByteArrayView inner;
            while (in.nextKey(inner)) {
                unsigned bit = 0;
                qint64* figure = nullptr;
                if (inner == "records") {
                    if (sawRecords || !in.beginArray()) return false;
                    sawRecords = true;
                    while (in.nextElement())
                        if (!record(in)) return false;
                    // The element loop ends both at the closing bracket and on malformed input,
                    // and this tells them apart.
                    if (!in.ok()) return false;
                    continue;
                }
                if (inner == "pageNum") bit = 1, figure = &figures.pageNumber;
                else if (inner == "totalPages") bit = 2, figure = &figures.totalPages;
                else if (inner == "totalCount") bit = 4, figure = &figures.total;
                if (!figure) {
                    if (!in.skipValue()) return false;
                    continue;
                }
                // Each figure owns one bit: after pageNum and totalCount the mask is 5, so a
                // second pageNum (5 & 1) is refused as a duplicate.
                if (seen & bit) return false;
                seen |= bit;
                // A figure that is no integer keeps its default, as pageFigures() does.
                const char c = in.peek();
                if (c == '-' || (c >= '0' && c <= '9')) {
                    // A value that starts like a number must read as an integer or the whole pass
                    // fails; a string or null is skipped instead.
                    if (!in.readInteger(*figure)) return false;
                } else if (!in.skipValue()) {
                    return false;
                }
            }
            if (!in.ok() || !sawRecords) return false;
        } else if (!in.skipValue()) {
            return false;
        }
    }
    // Keys may come in either order, so a missing "code" is noticed only here, after the records
    // went out. Trailing bytes after the object also fail the pass.
    return in.ok() && sawData && (sawCode || !codeMustBeZero) && in.atEnd();
}

} // namespace detail

QJsonValue contentEntries(const ApiResponse& reply)
{
    return underData(reply, QStringLiteral("content"));
}

QJsonObject map(const ApiResponse& reply)
{
    // Stricter than value(): absent data throws here, while value() returns Undefined for it.
    const QJsonValue data = payload(reply);
    if (!data.isObject())
        throw ParseError(QStringLiteral("data: expected an object, got %1").arg(describe(data)));
    return data.toObject();
}

QJsonValue value(const ApiResponse& reply, const QString& key)
{
    const QJsonValue data = payload(reply);
    // The empty key is tested before the type, so data of any type can be fetched whole; with a
    // key, a non-object yields Undefined rather than an error.
    if (key.isEmpty())
        return data;
    if (!data.isObject())
        return QJsonValue::Undefined;
    return data.toObject().value(key);
}

} // namespace shape

} // namespace nestvale::rest
