#pragma once

#include "platform/async/pending_answer.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace nestvale {

/// A report as the user chose it: the type code sent and the reason typed.
struct ReportChoice
{
    QString type;
    QString reason;
};

/// The report questions of the detail page: the type from a sheet, then the
/// reason in the page's dialog (ReportReasonDialog.qml), which shows while
/// `title` is set and answers through answer().
class ReportPrompt : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by its page's controller")
    /// The reason dialog's title; empty while it is closed.
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)

public:
    using QObject::QObject;
    ~ReportPrompt() override;

    QString title() const { return _title; }

    /// The type, then the reason; none when either question was cancelled.
    QCoro::Task<std::optional<ReportChoice>> ask();

    /// The reason dialog's answer; ignored while it is not open.
    Q_INVOKABLE void answer(bool confirmed, const QString& reason);

signals:
    void titleChanged();

private:
    QCoro::Task<std::optional<QString>> askReason(QString title);
    void setTitle(const QString& title);

    QString _title;
    std::shared_ptr<PendingAnswer> _pending;
};

} // namespace nestvale
