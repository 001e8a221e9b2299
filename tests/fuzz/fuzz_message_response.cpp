// Reading an incoming chat message from any JSON object: it either gives a
// whole record or throws ParseError, and the same input reads the same.
#include "models/response/message_response.h"
#include "models/support/parse_error.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <cstdlib>

using namespace nestvale;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return 0;
    try {
        const MessageResponse message = MessageResponse::fromJson(doc.object());
        if (!message.sendTime().isValid()) std::abort();
        if (!(MessageResponse::fromJson(doc.object()) == message)) std::abort();
        (void)message.toString();
        (void)qHash(message);
    } catch (const ParseError& e) {
        if (e.text().isEmpty()) std::abort();
    }
    return 0;
}
