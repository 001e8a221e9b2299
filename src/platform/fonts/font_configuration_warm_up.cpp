#include "font_configuration_warm_up.h"

#include <fontconfig/fontconfig.h>

#include <future>
#include <mutex>

namespace nestvale::FontConfigurationWarmUp {

namespace {

std::mutex g_mutex;
std::future<void> g_reading; // an async future waits for its thread when destroyed
bool g_started = false;

} // namespace

void start()
{
    const std::lock_guard lock(g_mutex);
    if (g_started) return;
    g_started = true;
    // The toolkit's own first font lookup finds the configuration loaded
    // and goes straight to listing the fonts.
    g_reading = std::async(std::launch::async, [] { FcInit(); });
}

void wait()
{
    const std::lock_guard lock(g_mutex);
    if (g_reading.valid()) g_reading.get();
}

} // namespace nestvale::FontConfigurationWarmUp
