#include "envelope.h"

#include "models/support/json_reader.h"
#include "platform/http/json_body.h"

namespace nestvale::rest {

bool isSuccess(const ApiResponse& reply)
{
    if (!reply.data.isObject())
        return false;
    return JsonBody::textForm(reply.data.toObject().value(QStringLiteral("code"))) == u"0";
}

std::optional<QString> serverMessage(const ApiResponse& reply, const QString& key)
{
    const QJsonValue message = reply.data.toObject().value(key);
    if (isAbsent(message))
        return std::nullopt;
    return JsonBody::textForm(message);
}

std::optional<QString> nonEmptyServerMessage(const ApiResponse& reply)
{
    std::optional<QString> message = serverMessage(reply);
    if (message && message->isEmpty())
        return std::nullopt;
    return message;
}

QJsonValue payload(const ApiResponse& reply)
{
    if (!reply.data.isObject())
        return QJsonValue::Undefined;
    return reply.data.toObject().value(QStringLiteral("data"));
}

// --- error rules ---------------------------------------------------------------

ErrorRule ErrorRule::orDefault(QString text) const
{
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
        if (reply.statusCode != 200)
            throw AppError(_text);
        return;
    case Kind::WhenBodyCame:
        if (!reply.hasBody())
            return;
        [[fallthrough]];
    case Kind::Prefixed:
        if (!isSuccess(reply))
            throw AppError(_text + serverMessage(reply, _messageKey).value_or(_default));
        return;
    case Kind::Fixed:
        if (!isSuccess(reply))
            throw AppError(_text);
        return;
    case Kind::Api:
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

QJsonValue contentEntries(const ApiResponse& reply)
{
    return underData(reply, QStringLiteral("content"));
}

QJsonObject map(const ApiResponse& reply)
{
    const QJsonValue data = payload(reply);
    if (!data.isObject())
        throw ParseError(QStringLiteral("data: expected an object, got %1").arg(describe(data)));
    return data.toObject();
}

QJsonValue value(const ApiResponse& reply, const QString& key)
{
    const QJsonValue data = payload(reply);
    if (key.isEmpty())
        return data;
    if (!data.isObject())
        return QJsonValue::Undefined;
    return data.toObject().value(key);
}

} // namespace shape

} // namespace nestvale::rest
