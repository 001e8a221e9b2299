#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The bindings of the questionnaire pages. Each registers its controller
/// lazily, with the questionnaire repository (a new one unless one is
/// registered already) and, where it needs them, the session and the clock.
struct QuestionnaireDetailBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

struct QuestionnaireCreationBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

struct QuestionnaireListBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

struct MyQuestionnairesBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

/// The repository is the detail page's, which stays open below; a new one
/// when the page was opened on its own.
struct QuestionnaireStatisticsBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
