#pragma once

// The part of libmpv's client and render API that the app uses, declared
// here and resolved at run time: the app's binary does not link libmpv,
// whose codecs and their libraries (about 30 MB resident) a user who never
// plays a video would otherwise carry. Nothing here needs Qt, so the
// start-up's check program shares it.

#include <cstdint>
#include <string>

struct mpv_handle;
struct mpv_render_context;

namespace nestvale::mpv {

constexpr unsigned long version(unsigned long major, unsigned long minor)
{
    return major << 16 | minor;
}

/// The client API these declarations follow; the library's file carries its major.
constexpr unsigned long kClientApi = version(2, 0);
constexpr const char* kLibraryFile = "libmpv.so.2";

/// Whether a libmpv reporting client API `loaded` serves what is declared
/// here (`built`): the same major version, and no older minor one.
constexpr bool clientApiServes(unsigned long loaded, unsigned long built = kClientApi)
{
    return (loaded >> 16) == (built >> 16) && loaded >= built;
}

/// "2.0" for version(2, 0).
std::string versionText(unsigned long v);

// mpv_format
enum Format : int
{
    FormatNone = 0,
    FormatString = 1,
    FormatFlag = 3,
    FormatInt64 = 4,
    FormatDouble = 5,
};

// mpv_event_id
enum EventId : int
{
    EventNone = 0,
    EventShutdown = 1,
    EventStartFile = 6,
    EventEndFile = 7,
    EventFileLoaded = 8,
    EventVideoReconfig = 17,
    EventPlaybackRestart = 21,
    EventPropertyChange = 22,
};

// mpv_end_file_reason
constexpr int kEndFileReasonError = 4;

struct Event
{
    int eventId;
    int error;
    uint64_t replyUserdata;
    void* data;
};

struct PropertyEvent
{
    const char* name;
    int format;
    void* data;
};

struct EndFileEvent
{
    int reason;
    int error;
    int64_t playlistEntryId;
    int64_t playlistInsertId;
    int playlistInsertNumEntries;
};

// mpv_render_param_type
enum RenderParamType : int
{
    RenderParamInvalid = 0,
    RenderParamApiType = 1,
    RenderParamOpenGlInitParams = 2,
    RenderParamOpenGlFbo = 3,
    RenderParamFlipY = 4,
};

struct RenderParam
{
    int type;
    void* data;
};

struct OpenGlInitParams
{
    void* (*getProcAddress)(void* context, const char* name);
    void* getProcAddressContext;
};

struct OpenGlFbo
{
    int fbo;
    int w;
    int h;
    int internalFormat;
};

constexpr const char* kRenderApiOpenGl = "opengl";

// Every function the app calls: its name after "mpv_", result and parameters.
#define NESTVALE_MPV_FUNCTIONS(X)                                                                            \
    X(client_api_version, unsigned long, ())                                                                 \
    X(error_string, const char*, (int))                                                                      \
    X(free, void, (void*))                                                                                   \
    X(create, mpv_handle*, ())                                                                               \
    X(initialize, int, (mpv_handle*))                                                                        \
    X(terminate_destroy, void, (mpv_handle*))                                                                \
    X(set_option_string, int, (mpv_handle*, const char*, const char*))                                       \
    X(command, int, (mpv_handle*, const char**))                                                             \
    X(command_async, int, (mpv_handle*, uint64_t, const char**))                                             \
    X(set_property_string, int, (mpv_handle*, const char*, const char*))                                     \
    X(get_property_string, char*, (mpv_handle*, const char*))                                                \
    X(get_property, int, (mpv_handle*, const char*, int, void*))                                             \
    X(observe_property, int, (mpv_handle*, uint64_t, const char*, int))                                      \
    X(wait_event, Event*, (mpv_handle*, double))                                                             \
    X(set_wakeup_callback, void, (mpv_handle*, void (*)(void*), void*))                                      \
    X(render_context_create, int, (mpv_render_context**, mpv_handle*, RenderParam*))                         \
    X(render_context_set_update_callback, void, (mpv_render_context*, void (*)(void*), void*))               \
    X(render_context_render, int, (mpv_render_context*, RenderParam*))                                       \
    X(render_context_free, void, (mpv_render_context*))

/// The library's functions, all resolved.
struct Api
{
#define NESTVALE_MPV_MEMBER(name, result, params) result(*name) params = nullptr;
    NESTVALE_MPV_FUNCTIONS(NESTVALE_MPV_MEMBER)
#undef NESTVALE_MPV_MEMBER
};

/// What opening the library gave: its functions, or why there are none.
struct Opened
{
    const Api* api = nullptr;
    std::string error;
};

/// Opens `file` (resolving every symbol it needs at once), finds each of
/// Api's functions and checks the client API it serves. The library stays
/// loaded for the rest of the process. The app goes through mpvApi()
/// (mpv_runtime.h), which opens it once.
Opened open(const char* file);

} // namespace nestvale::mpv
