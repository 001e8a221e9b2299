// Our own declarations of libmpv's and libffmpegthumbnailer's interfaces
// against the headers of the libraries this machine builds with: a wrong
// number or field offset would not fail to compile in the app, it would
// misread events or write the thumbnailer's settings into the wrong field.
#include "platform/player/mpv_api.h"
#include "platform/player/thumbnailer_api.h"

#include <libffmpegthumbnailer/videothumbnailerc.h>
#include <mpv/client.h>
#include <mpv/render_gl.h>

#include <cstddef>
#include <cstring>
#include <type_traits>

#include <gtest/gtest.h>

namespace nestvale {
namespace {

// The field name goes into the assertion message, so a mismatch stops the build and names the
// struct and field at fault. Only the position is compared: two fields of different types at the
// same offset still pass.
#define SAME_OFFSET(ours, field, theirs, theirField)                                                         \
    static_assert(offsetof(ours, field) == offsetof(theirs, theirField), #ours "::" #field)
// Both sides are cast to int because they can come from unrelated enum types, which should not be
// compared directly.
#define SAME_VALUE(ours, theirs) static_assert(int(ours) == int(theirs), #ours)
// Size and alignment say nothing about the order of the fields, so two swapped fields of equal
// size would pass. That is why the structs checked with this also get offset checks below.
#define SAME_LAYOUT(ours, theirs)                                                                            \
    static_assert(sizeof(ours) == sizeof(theirs) && alignof(ours) == alignof(theirs), #ours)

// A version packs the major into the bits above the low 16 and the minor into those 16, so 2.3 is
// 0x20003 and the shift leaves 2.
static_assert(mpv::kClientApi >> 16 == MPV_CLIENT_API_VERSION >> 16,
              "the header's major is the one declared");
// Together with the equal major above, this lets the header have a newer minor than the declared
// one but not an older one: declaring 2.1 builds against a 2.3 header and fails against 2.0.
static_assert(mpv::kClientApi <= MPV_CLIENT_API_VERSION);
static_assert(mpv::version(2, 3) == MPV_MAKE_VERSION(2, 3));

// A format tells the reader what type a property's data pointer refers to, so a wrong number would
// have the memory read as another type.
SAME_VALUE(mpv::FormatNone, MPV_FORMAT_NONE);
SAME_VALUE(mpv::FormatString, MPV_FORMAT_STRING);
SAME_VALUE(mpv::FormatFlag, MPV_FORMAT_FLAG);
SAME_VALUE(mpv::FormatInt64, MPV_FORMAT_INT64);
SAME_VALUE(mpv::FormatDouble, MPV_FORMAT_DOUBLE);
SAME_VALUE(mpv::EventNone, MPV_EVENT_NONE);
SAME_VALUE(mpv::EventShutdown, MPV_EVENT_SHUTDOWN);
SAME_VALUE(mpv::EventStartFile, MPV_EVENT_START_FILE);
SAME_VALUE(mpv::EventEndFile, MPV_EVENT_END_FILE);
SAME_VALUE(mpv::EventFileLoaded, MPV_EVENT_FILE_LOADED);
SAME_VALUE(mpv::EventVideoReconfig, MPV_EVENT_VIDEO_RECONFIG);
SAME_VALUE(mpv::EventPlaybackRestart, MPV_EVENT_PLAYBACK_RESTART);
SAME_VALUE(mpv::EventPropertyChange, MPV_EVENT_PROPERTY_CHANGE);
SAME_VALUE(mpv::kEndFileReasonError, MPV_END_FILE_REASON_ERROR);
// The invalid type ends a list of render parameters, so libmpv would read past the end of the list
// if this value differed.
SAME_VALUE(mpv::RenderParamInvalid, MPV_RENDER_PARAM_INVALID);
SAME_VALUE(mpv::RenderParamApiType, MPV_RENDER_PARAM_API_TYPE);
SAME_VALUE(mpv::RenderParamOpenGlInitParams, MPV_RENDER_PARAM_OPENGL_INIT_PARAMS);
SAME_VALUE(mpv::RenderParamOpenGlFbo, MPV_RENDER_PARAM_OPENGL_FBO);
SAME_VALUE(mpv::RenderParamFlipY, MPV_RENDER_PARAM_FLIP_Y);

// libmpv fills in events in its own memory and hands out a pointer, so our struct has to overlay
// the library's exactly.
SAME_LAYOUT(mpv::Event, mpv_event);
SAME_OFFSET(mpv::Event, eventId, mpv_event, event_id);
SAME_OFFSET(mpv::Event, error, mpv_event, error);
SAME_OFFSET(mpv::Event, replyUserdata, mpv_event, reply_userdata);
SAME_OFFSET(mpv::Event, data, mpv_event, data);
SAME_LAYOUT(mpv::PropertyEvent, mpv_event_property);
SAME_OFFSET(mpv::PropertyEvent, name, mpv_event_property, name);
SAME_OFFSET(mpv::PropertyEvent, format, mpv_event_property, format);
SAME_OFFSET(mpv::PropertyEvent, data, mpv_event_property, data);
// Only two fields are compared by offset, but the equal size means our struct must also account
// for the space of the header's remaining fields.
SAME_LAYOUT(mpv::EndFileEvent, mpv_event_end_file);
SAME_OFFSET(mpv::EndFileEvent, reason, mpv_event_end_file, reason);
SAME_OFFSET(mpv::EndFileEvent, error, mpv_event_end_file, error);
// Render parameters are passed as an array, and libmpv steps through it by its own struct size.
SAME_LAYOUT(mpv::RenderParam, mpv_render_param);
SAME_OFFSET(mpv::RenderParam, type, mpv_render_param, type);
SAME_OFFSET(mpv::RenderParam, data, mpv_render_param, data);
SAME_LAYOUT(mpv::OpenGlInitParams, mpv_opengl_init_params);
SAME_OFFSET(mpv::OpenGlInitParams, getProcAddress, mpv_opengl_init_params, get_proc_address);
SAME_OFFSET(mpv::OpenGlInitParams, getProcAddressContext, mpv_opengl_init_params, get_proc_address_ctx);
SAME_LAYOUT(mpv::OpenGlFbo, mpv_opengl_fbo);
SAME_OFFSET(mpv::OpenGlFbo, fbo, mpv_opengl_fbo, fbo);
SAME_OFFSET(mpv::OpenGlFbo, w, mpv_opengl_fbo, w);
SAME_OFFSET(mpv::OpenGlFbo, h, mpv_opengl_fbo, h);
SAME_OFFSET(mpv::OpenGlFbo, internalFormat, mpv_opengl_fbo, internal_format);

// An offset shows where the image type begins, not how wide it is. The compiler chooses the size
// of a C enum, so it is pinned to that of an int here.
static_assert(sizeof(ThumbnailerImageType) == sizeof(int));
SAME_VALUE(thumbnailer::ImagePng, Png);
SAME_VALUE(thumbnailer::ImageJpeg, Jpeg);
// The total size is not compared for this struct, only the fields listed, so a difference after
// the last of them goes unnoticed here.
SAME_OFFSET(thumbnailer::Thumbnailer, seekPercentage, video_thumbnailer, seek_percentage);
SAME_OFFSET(thumbnailer::Thumbnailer, seekTime, video_thumbnailer, seek_time);
SAME_OFFSET(thumbnailer::Thumbnailer, overlayFilmStrip, video_thumbnailer, overlay_film_strip);
SAME_OFFSET(thumbnailer::Thumbnailer, workaroundBugs, video_thumbnailer, workaround_bugs);
SAME_OFFSET(thumbnailer::Thumbnailer, imageQuality, video_thumbnailer, thumbnail_image_quality);
SAME_OFFSET(thumbnailer::Thumbnailer, imageType, video_thumbnailer, thumbnail_image_type);

#undef SAME_VALUE
#undef SAME_OFFSET
#undef SAME_LAYOUT

TEST(MediaDeclarationsTest, FunctionsTakeAndGiveWhatTheHeadersSay)
{
    // Their pointer types, with our struct names put in for theirs.
    static_assert(std::is_same_v<decltype(mpv::Api::create), decltype(&mpv_create)>);
    // The types must match exactly, including const and the return type. A function whose
    // signature names one of our own structs could not pass, since mpv::Event and mpv_event are
    // distinct types even with the same layout.
    static_assert(std::is_same_v<decltype(mpv::Api::client_api_version), decltype(&mpv_client_api_version)>);
    static_assert(std::is_same_v<decltype(mpv::Api::command), decltype(&mpv_command)>);
    static_assert(std::is_same_v<decltype(mpv::Api::command_async), decltype(&mpv_command_async)>);
    static_assert(std::is_same_v<decltype(mpv::Api::set_option_string), decltype(&mpv_set_option_string)>);
    static_assert(
        std::is_same_v<decltype(mpv::Api::get_property_string), decltype(&mpv_get_property_string)>);
    static_assert(
        std::is_same_v<decltype(mpv::Api::set_wakeup_callback), decltype(&mpv_set_wakeup_callback)>);
    static_assert(std::is_same_v<decltype(mpv::Api::render_context_set_update_callback),
                                 decltype(&mpv_render_context_set_update_callback)>);
    static_assert(
        std::is_same_v<decltype(mpv::Api::render_context_free), decltype(&mpv_render_context_free)>);
    // The text is compared at run time, because two equal C strings may sit at different
    // addresses.
    EXPECT_STREQ(mpv::kRenderApiOpenGl, MPV_RENDER_API_TYPE_OPENGL);
}

} // namespace
} // namespace nestvale
