/*
 * Fetches partner applications through the repository and keeps them for a list. Init starts the
 * load; a reply is appended and clears the has-more flag, after which further calls do nothing. A
 * failed request leaves that flag set, so the same call can be made again.
 */
#include "partner_list_controller.h"

#include "platform/http/app_error.h"
#include "repositories/partner_repository.h"

namespace nestvale {

PartnerListController::PartnerListController(PartnerRepository& partners, QObject* parent)
    : Controller(parent), _partners(partners)
{
}

void PartnerListController::onInit()
{
    loadApplications();
}

void PartnerListController::loadApplications()
{
    if (_isLoading || !_hasMore) return;
    runBackground(
        QStringLiteral("Partner list"), [this](Live live) { return load(live); });
}

QCoro::Task<> PartnerListController::load(Live live)
{
    _isLoading = true;
    emit isLoadingChanged();
    setErrorMessage({});
    try {
        // An empty filter becomes nullopt: a status of "PENDING" with an empty type passes only
        // the status on.
        const auto optional = [](const QString& s) { return s.isEmpty() ? std::nullopt : std::optional(s); };
        _applications.append(co_await live(
            _partners.getPlatformPartnerApplications(optional(statusFilter), optional(typeFilter))));
        emit applicationsChanged();
        ++_page;
        // The server sends every application at once.
        _hasMore = false;
        emit hasMoreChanged();
    } catch (const std::exception& e) {
        setErrorMessage(QStringLiteral("加载合伙人申请列表失败: ") + errorText(e));
    }
    _isLoading = false;
    emit isLoadingChanged();
}

} // namespace nestvale
