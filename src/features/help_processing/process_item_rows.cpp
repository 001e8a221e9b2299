/*
 * Turns the rows of the processing list into the values a card shows. Each role is a small
 * function that reads one ProcessItemRow, which the controller has already filled with the item,
 * its signature tasks and its record text. Pictures and signatures get their full address from the
 * object store base, and role codes and labels go through the translations.
 */
#include "process_item_rows.h"

#include "models/support/oss_address.h"
#include "platform/i18n/translations.h"

namespace nestvale {

namespace {

// "TAKER" is looked up as "role_TAKER"; a code outside these three is shown as it came, without a
// lookup.
QString roleLabel(const QString& signIdType)
{
    if (signIdType == QLatin1String("TAKER") || signIdType == QLatin1String("PUBLISHER") ||
        signIdType == QLatin1String("PROCESSOR"))
        return tr_(QStringLiteral("role_") + signIdType);
    return signIdType;
}

} // namespace

QString minuteText(const QDateTime& time)
{
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
}

QList<Role<ProcessItemRow>> processItemRoles(const QString& base)
{
    using R = Role<ProcessItemRow>;
    // The functions outlive this call, so those that need `base` capture it by value.
    return {
        R{"itemId", [](const ProcessItemRow& r) { return QVariant(QString::number(r.item.id)); }},
        R{"creatorId", [](const ProcessItemRow& r) { return QVariant(QString::number(r.item.creatorId)); }},
        R{"content", [](const ProcessItemRow& r) { return QVariant(r.item.content.value_or(QString())); }},
        R{"status", [](const ProcessItemRow& r) { return QVariant(r.item.status); }},
        R{"type", [](const ProcessItemRow& r) { return QVariant(r.item.type); }},
        R{"processorId",
          [](const ProcessItemRow& r) {
              return QVariant(r.item.processorId ? QString::number(*r.item.processorId) : QString());
          }},
        R{"updatedAt",
          [](const ProcessItemRow& r) {
              // Shown only for an item changed after its creation: created 10:00 and updated 10:05
              // gives a time, equal times give empty text.
              return QVariant(r.item.updateTime > r.item.createTime ? minuteText(r.item.updateTime)
                                                                    : QString());
          }},
        R{"signed", [](const ProcessItemRow& r) { return QVariant(r.item.signed_); }},
        R{"media",
          [base](const ProcessItemRow& r) {
              QVariantList out;
              for (const Resource& res : r.item.resources) {
                  if (res.uri.contains(QLatin1String("/sign/"))) continue; // a signature picture
                  out.append(QVariantMap{{"url", oss::mediaAddress(res.uri, base)}, {"type", res.type}});
              }
              return QVariant(out);
          }},
        R{"pending",
          [](const ProcessItemRow& r) {
              QVariantList out;
              // The taskId text is what navigateToSignaturePage() takes to find the task again.
              for (const SignatureTask& t : r.pending)
                  out.append(QVariantMap{{"taskId", QString::number(t.id)},
                                         {"label", trParams(QStringLiteral("sign_as_role"),
                                                            {{"role", roleLabel(t.signIdType)}})}});
              return QVariant(out);
          }},
        R{"completed",
          [base](const ProcessItemRow& r) {
              QVariantList out;
              // For a TAKER with user id 42 the label is put together as signer[role_TAKER]
              // (user_id42), with the three names replaced by their translations.
              for (const SignatureTask& t : r.completed)
                  out.append(QVariantMap{
                      {"label", tr_(QStringLiteral("signer")) + QLatin1Char('[') + roleLabel(t.signIdType) +
                                    QStringLiteral("] (") + tr_(QStringLiteral("user_id")) +
                                    QString::number(t.signUserId) + QLatin1Char(')')},
                      {"url", t.signResource ? oss::mediaAddress(t.signResource->uri, base) : QString()}});
              return QVariant(out);
          }},
        R{"recordText", [](const ProcessItemRow& r) { return QVariant(r.recordText); }},
        R{"textRevision", [](const ProcessItemRow& r) { return QVariant(r.textRevision); }},
    };
}

} // namespace nestvale
