#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace nestvale::activitycode {

/// What an organiser's code asks of an attendee's session.
enum class Action
{
    CheckIn,
    WriteOff,
};

/// One check-in or verification code: "<action>_<activity id>:<session id>",
/// the action word "checkin" or "writeoff" (checkin_15:7).
struct Code
{
    Action action = Action::CheckIn;
    qint64 activityId = 0;
    qint64 sessionId = 0;

    bool operator==(const Code&) const = default;
};

/// The code's text; the organiser's page shows it as a QR code.
QString text(const Code& code);

/// A whole number as the codes write it: white space around it ignored, an
/// optional "+" or "-", decimal digits (leading zeros stay decimal) or hex
/// digits after "0x"; none for anything else or a value outside 64 bits.
std::optional<qint64> parseInteger(const QString& text);

/// Reads a scanned text for the open activity. The checks run in this
/// order and the first that fails throws AppError with its text: the shape
/// (one "_", then one ":"; "无效的二维码格式"), the two numbers
/// ("二维码数据错误"), the activity ("此二维码不适用于当前活动"), the action
/// word, case significant ("未知的二维码操作"), and last both ids positive
/// ("二维码数据错误").
Code read(const QString& scanned, qint64 openActivityId);

/// Refuses, before anything is sent, a code for a session that is not one
/// of the activity's ("此二维码不适用于当前活动") or that the user has not
/// signed up for ("您未报名该场次"). The code carries no secret: the server
/// still decides.
void checkSession(const Code& code, const QList<qint64>& sessionIds, const QList<qint64>& signedUpSessionIds);

} // namespace nestvale::activitycode
