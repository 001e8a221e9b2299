#pragma once

// The whole app started as `main` starts it, with the window built on a
// chosen first route and page transitions off.
#include "my_app.h"
#include "platform/navigation/router.h"
#include "platform/registry/service_registry.h"
#include "startup.h"
#include "support/async.h"

#include <gtest/gtest.h>

#include <memory>

namespace nestvale::test {

class AppTest : public ::testing::Test
{
protected:
    void SetUp() override { awaitTask(startUp(ServiceRegistry::instance())); }
    void TearDown() override
    {
        app.reset();
        ServiceRegistry::instance().clear();
    }
    void build(const QString& initialRoute)
    {
        app = std::make_unique<MyApp>(initialRoute, std::nullopt);
        Router::instance().setAnimationsEnabled(false);
        app->build();
    }
    std::unique_ptr<MyApp> app;
};

} // namespace nestvale::test
