#pragma once

#include "features/partner_review/partner_review_actions.h"
#include "platform/list/held_list_model.h"

#include <functional>

namespace nestvale {

/// The rows of a review list: one reply, handed in whole. A reload keeps
/// the rows it replaces until the reply is in, and `refresh()` (what the
/// decisions call after a success) loads the list again through its owner.
template <typename T> class PartnerReviewRows : public HeldListModel<T>
{
public:
    explicit PartnerReviewRows(QObject* parent = nullptr)
        : HeldListModel<T>(
              {
                  {"applicationId", [](const T& a) { return QVariant(QString::number(a.id)); }},
                  {"applyUserId", [](const T& a) { return QVariant(QString::number(a.applyUserId)); }},
                  {"status", [](const T& a) { return QVariant(a.status); }},
                  {"actions", [](const T& a) { return QVariant(partnerReviewActionList(a.status)); }},
              },
              [](const T& a) { return a.id; }, parent)
    {
    }

    void setReload(std::function<void()> reload) { _reload = std::move(reload); }
    void refresh() override
    {
        if (_reload) _reload();
    }
    /// A load is running (rows stay as they are until its reply): the
    /// first-page spinner while there are none, else a refresh.
    void markLoading(bool on)
    {
        this->setLoading(on && this->rowCount() == 0);
        this->setRefreshing(on && this->rowCount() > 0);
    }

private:
    std::function<void()> _reload;
};

} // namespace nestvale
