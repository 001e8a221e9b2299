#pragma once

#include "mpv_api.h"

#include <QCoroTask>
#include <QFuture>
#include <QString>

#include <string>

namespace nestvale {

/// The process's libmpv: loaded at the first call (from any thread; a
/// second caller waits for the first) and kept for the run. Throws
/// std::runtime_error with the reason when it cannot be loaded.
const mpv::Api& mpvApi();

/// The library when it is loaded already; null otherwise (never loads).
const mpv::Api* loadedMpvApi();

/// Loads the library on a worker thread unless it is loaded or loading.
/// The future's result is why it could not be loaded, empty when it is.
QFuture<QString> loadMpvInBackground();

/// The start-up's media runtime check (a step of its own): it loads
/// libmpv and starts one core in a short process of its own, so that the
/// app maps none of the media stack until a video needs it. It runs once
/// per process; starting it again, or awaiting it after it ended, costs
/// nothing.
class MediaRuntimeCheck
{
public:
    /// Starts the check program beside the app's own work.
    static void start();
    /// Ends once the check has (starting it if need be); throws
    /// std::runtime_error with the reason when libmpv is missing, does not
    /// serve our client API or cannot be initialised.
    static QCoro::Task<> outcome();
    /// The check program's name; start-up looks for it beside the running
    /// program, then where it is installed (libexec/nestvale).
    static constexpr const char* kProgram = "nestvale-media-check";
};

/// The file the loader and the check open: libmpv's own unless a test
/// points them at another (a missing one, to see the app refuse to start).
/// Changing it forgets what was loaded or checked.
void setMpvLibraryFile(std::string file);
std::string mpvLibraryFile();

} // namespace nestvale
