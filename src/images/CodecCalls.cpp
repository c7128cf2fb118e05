// The codec libraries are opened by their versioned names, the ones these headers describe, so
// that the table's calls match what they were compiled against.
#include "images/CodecCalls.h"

#include <dlfcn.h>

namespace {

#define VESK_STRING(value) #value
#define VESK_LIBRARY_NAME(name, major) "lib" name ".so." VESK_STRING(major)

struct CodecLibraries {
    void* avutil = nullptr;
    void* avcodec = nullptr;
    void* avformat = nullptr;
    void* swscale = nullptr;
};

// Each library is kept open for the rest of the run: its calls stay in the table.
bool OpenCodecLibraries(CodecLibraries& libraries) {
    const int mode = RTLD_NOW | RTLD_LOCAL;
    libraries.avutil = dlopen(VESK_LIBRARY_NAME("avutil", LIBAVUTIL_VERSION_MAJOR), mode);
    libraries.avcodec = dlopen(VESK_LIBRARY_NAME("avcodec", LIBAVCODEC_VERSION_MAJOR), mode);
    libraries.avformat = dlopen(VESK_LIBRARY_NAME("avformat", LIBAVFORMAT_VERSION_MAJOR), mode);
    libraries.swscale = dlopen(VESK_LIBRARY_NAME("swscale", LIBSWSCALE_VERSION_MAJOR), mode);
    return libraries.avutil && libraries.avcodec && libraries.avformat && libraries.swscale;
}

#undef VESK_LIBRARY_NAME
#undef VESK_STRING

bool FillCodecCalls(CodecCalls& calls) {
    CodecLibraries libraries;
    if (!OpenCodecLibraries(libraries))
        return false;
    bool complete = true;
#define VESK_CODEC_LOOKUP(library, name)                                                           \
    calls.name = reinterpret_cast<decltype(calls.name)>(dlsym(libraries.library, #name));          \
    complete = complete && calls.name;
    VESK_CODEC_CALLS(VESK_CODEC_LOOKUP)
#undef VESK_CODEC_LOOKUP
    return complete;
}

CodecCalls codecCalls;

} // namespace

bool CodecLibraryLoaded() {
    static const bool loaded = FillCodecCalls(codecCalls);
    return loaded;
}

const CodecCalls& Codec() {
    return codecCalls;
}
