/*
 * Builds and reads the text of an activity's check-in and write-off codes. read splits a scanned
 * text, parses both ids with parseInteger and returns a Code that passed its checks; checkSession
 * then compares that Code with the sessions the caller knows. Neither keeps state, and a failed
 * check leaves as an AppError carrying the text to show.
 */
#include "activity_code.h"

#include "platform/http/app_error.h"

#include <QStringList>

#include <limits>

namespace nestvale::activitycode {

namespace {

const QString kCheckIn = QStringLiteral("checkin");
const QString kWriteOff = QStringLiteral("writeoff");

// Gives -1 for a character that is no digit in the base: "b" is 11 in base 16, but in base 10 it
// fails the last comparison.
int digitValue(QChar c, int base)
{
    int v = -1;
    if (c >= u'0' && c <= u'9')
        v = c.unicode() - u'0';
    else if (c >= u'a' && c <= u'f')
        v = c.unicode() - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        v = c.unicode() - u'A' + 10;
    return v < base ? v : -1;
}

} // namespace

QString text(const Code& code)
{
    return (code.action == Action::CheckIn ? kCheckIn : kWriteOff) + QLatin1Char('_') +
           QString::number(code.activityId) + QLatin1Char(':') + QString::number(code.sessionId);
}

std::optional<qint64> parseInteger(const QString& text)
{
    const QString s = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    int base = 10;
    // Needs at least one character after the prefix; a bare "0x" stays decimal and fails at the
    // "x".
    if (s.size() - i > 2 && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i == s.size()) return std::nullopt;
    // Magnitudes up to 2^63, the size of the most negative value.
    const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    quint64 value = 0;
    for (; i < s.size(); ++i) {
        const int d = digitValue(s[i], base);
        if (d < 0) return std::nullopt;
        // Tests for overflow before multiplying, since the unsigned product could wrap unnoticed.
        // For 9223372036854775808 the last step has value 922337203685477580 and d 8: a positive
        // limit allows 922337203685477579, so it is refused, while the negative limit allows
        // exactly 922337203685477580.
        if (value > (limit - quint64(d)) / quint64(base)) return std::nullopt;
        value = value * quint64(base) + quint64(d);
    }
    if (!negative) return qint64(value);
    // A magnitude of 2^63 does not fit in qint64, so it cannot be cast and negated like the
    // others.
    return value == quint64(std::numeric_limits<qint64>::max()) + 1 ? std::numeric_limits<qint64>::min()
                                                                    : -qint64(value);
}

Code read(const QString& scanned, qint64 openActivityId)
{
    const QStringList pieces = scanned.split(QLatin1Char('_'));
    if (pieces.size() != 2) throw AppError(QStringLiteral("无效的二维码格式"));
    const QStringList ids = pieces[1].split(QLatin1Char(':'));
    if (ids.size() != 2) throw AppError(QStringLiteral("无效的二维码格式"));
    const std::optional<qint64> activityId = parseInteger(ids[0]);
    const std::optional<qint64> sessionId = parseInteger(ids[1]);
    if (!activityId || !sessionId) throw AppError(QStringLiteral("二维码数据错误"));
    if (*activityId != openActivityId) throw AppError(QStringLiteral("此二维码不适用于当前活动"));
    Code code{Action::CheckIn, *activityId, *sessionId};
    if (pieces[0] == kWriteOff)
        code.action = Action::WriteOff;
    else if (pieces[0] != kCheckIn)
        throw AppError(QStringLiteral("未知的二维码操作"));
    if (code.activityId <= 0 || code.sessionId <= 0) throw AppError(QStringLiteral("二维码数据错误"));
    return code;
}

void checkSession(const Code& code, const QList<qint64>& sessionIds, const QList<qint64>& signedUpSessionIds)
{
    if (!sessionIds.contains(code.sessionId)) throw AppError(QStringLiteral("此二维码不适用于当前活动"));
    if (!signedUpSessionIds.contains(code.sessionId)) throw AppError(QStringLiteral("您未报名该场次"));
}

} // namespace nestvale::activitycode
