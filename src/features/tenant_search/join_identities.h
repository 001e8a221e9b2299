#pragma once

#include <QList>

namespace nestvale {

/// One identity an application to join an organisation names: its label's
/// translation key, the identity sent, and the sheet's icon.
struct JoinIdentity
{
    const char* label;
    const char* identity;
    const char* icon;
};

/// The identities offered: a group takes members only.
inline QList<JoinIdentity> joinIdentities(bool group)
{
    QList<JoinIdentity> entries;
    if (!group) {
        entries.append({"apply_as_staff", "STAFF", "badge"});
        entries.append({"apply_as_volunteer", "VOLUNTEER", "volunteer_activism"});
    }
    entries.append({"apply_as_customer", "MEMBER", "card_membership"});
    return entries;
}

} // namespace nestvale
