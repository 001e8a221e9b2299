#pragma once

#include "config/app_config.h"
#include "platform/registry/service_registry.h"
#include "support/pictures.h"
#include "support/rest_server.h"

#include <QString>

#include <memory>

namespace nestvale::test {

/// For a page test, before start-up (which keeps the configuration
/// registered first): the app's configuration with its object store under
/// `server` at "/store", where every path answers with a picture, so that a
/// picture the server names by its path loads. Answers the store's base.
inline QString serveObjectStore(RestServer& server, const QString& chatSocketUrl)
{
    const QString store = server.baseUrl() + QStringLiteral("/store");
    ServiceRegistry::instance().putPermanent(std::make_unique<AppConfig>(
        server.baseUrl(), server.baseUrl(), chatSocketUrl, server.baseUrl() + QStringLiteral("/im"), store));
    server.on("GET", "/store/*", pngReply());
    return store;
}

} // namespace nestvale::test
