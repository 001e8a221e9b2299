#pragma once

#include "models/help/process_instance_item_model.h"
#include "models/help/signature_task.h"
#include "platform/list/record_list_model.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace nestvale {

/// One record of the processing list as the card draws it: the item with
/// the current user's pending signature tasks and the given signatures.
struct ProcessItemRow
{
    ProcessInstanceItemModel item;
    QList<SignatureTask> pending;
    QList<SignatureTask> completed;
    /// The record text the card's field starts from; `textRevision` rises
    /// whenever the controller replaces it, so the field takes it again.
    QString recordText;
    int textRevision = 0;
};

/// "yyyy-MM-dd HH:mm" in local time; empty for an invalid time.
QString minuteText(const QDateTime& time);

/// The card's roles (see WorkInProgressDetailController::processItems);
/// pictures and signatures are addressed under `base`, the object store.
QList<Role<ProcessItemRow>> processItemRoles(const QString& base);

} // namespace nestvale
