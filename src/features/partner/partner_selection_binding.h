#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// "/partner-selection": the partner repository, and the entry's controller.
struct PartnerSelectionBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

/// "/partner/investment_info" and "/partner/regional_info": static pages.
struct InvestmentPartnerInfoBinding
{
    static void dependencies(ServiceRegistry&, const RouteContext&) {}
};

struct RegionalPartnerInfoBinding
{
    static void dependencies(ServiceRegistry&, const RouteContext&) {}
};

} // namespace nestvale
