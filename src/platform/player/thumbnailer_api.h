#pragma once

// The part of libffmpegthumbnailer's C interface that the still of a picked
// video uses, declared here and loaded at the first still: linked, the
// library and the codecs under it would be mapped at every start.

namespace nestvale::thumbnailer {

constexpr const char* kLibraryFile = "libffmpegthumbnailer.so.4";

// ThumbnailerImageType
enum ImageType : int
{
    ImagePng = 0,
    ImageJpeg = 1,
};

/// The leading fields of the library's thumbnailer, up to the last one set
/// here; the library allocates it.
struct Thumbnailer
{
    int size; ///< set through set_size
    int seekPercentage;
    char* seekTime;
    int overlayFilmStrip;
    int workaroundBugs;
    int imageQuality;
    int imageType;
};

// Every function used: its name after "video_thumbnailer_", result and parameters.
#define NESTVALE_THUMBNAILER_FUNCTIONS(X)                                                                    \
    X(create, Thumbnailer*, ())                                                                              \
    X(destroy, void, (Thumbnailer*))                                                                         \
    X(set_size, int, (Thumbnailer*, int, int))                                                               \
    X(generate_thumbnail_to_file, int, (Thumbnailer*, const char*, const char*))

struct Api
{
#define NESTVALE_THUMBNAILER_MEMBER(name, result, params) result(*name) params = nullptr;
    NESTVALE_THUMBNAILER_FUNCTIONS(NESTVALE_THUMBNAILER_MEMBER)
#undef NESTVALE_THUMBNAILER_MEMBER
};

/// The library, loaded at the first call (on any thread) and kept for the
/// run; null when it cannot be loaded, and then no still is taken.
const Api* api();

} // namespace nestvale::thumbnailer
