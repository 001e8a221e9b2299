/*
 * Opens the thumbnail library with dlopen and gathers its functions into one table of pointers,
 * handed out complete or not at all. The first call of api() settles the outcome, a table or null,
 * and later calls answer the same without another try.
 */
#include "thumbnailer_api.h"

#include "utils/logger.h"

#include <dlfcn.h>

#include <QString>

namespace nestvale::thumbnailer {

namespace {

const Api* open()
{
    void* library = dlopen(kLibraryFile, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        logger().warning(QStringLiteral("No video stills: ") + QString::fromLocal8Bit(dlerror()));
        return nullptr;
    }
    auto* loaded = new Api;
    bool complete = true;
// One lookup per listed function: create is sought as video_thumbnailer_create. A single null
// leaves complete false for the rest.
#define NESTVALE_THUMBNAILER_RESOLVE(name, result, params)                                                   \
    loaded->name = reinterpret_cast<result(*) params>(dlsym(library, "video_thumbnailer_" #name));           \
    complete = complete && loaded->name;
    NESTVALE_THUMBNAILER_FUNCTIONS(NESTVALE_THUMBNAILER_RESOLVE)
#undef NESTVALE_THUMBNAILER_RESOLVE
    if (!complete) {
        logger().warning(
            QStringLiteral("No video stills: %1 lacks a function").arg(QLatin1String(kLibraryFile)));
        delete loaded;
        return nullptr;
    }
    return loaded;
}

} // namespace

const Api* api()
{
    // Thread-safe, once: the stills are taken on worker threads.
    static const Api* const loaded = open();
    return loaded;
}

} // namespace nestvale::thumbnailer
