// The codec library's calls that movies make, through a table filled when the first movie is
// written or read. Its libraries, with the hundred more they load, took longer to load than a
// large model takes to read, and most runs of the programs never touch a movie.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

// Each call with the library that holds it.
#define VESK_CODEC_CALLS(CALL)                                                                     \
    CALL(avcodec, av_packet_alloc)                                                                 \
    CALL(avcodec, av_packet_free)                                                                  \
    CALL(avcodec, av_packet_rescale_ts)                                                            \
    CALL(avcodec, av_packet_unref)                                                                 \
    CALL(avcodec, avcodec_alloc_context3)                                                          \
    CALL(avcodec, avcodec_descriptor_get)                                                          \
    CALL(avcodec, avcodec_find_best_pix_fmt_of_list)                                               \
    CALL(avcodec, avcodec_find_encoder_by_name)                                                    \
    CALL(avcodec, avcodec_flush_buffers)                                                           \
    CALL(avcodec, avcodec_free_context)                                                            \
    CALL(avcodec, avcodec_open2)                                                                   \
    CALL(avcodec, avcodec_parameters_from_context)                                                 \
    CALL(avcodec, avcodec_parameters_to_context)                                                   \
    CALL(avcodec, avcodec_receive_frame)                                                           \
    CALL(avcodec, avcodec_receive_packet)                                                          \
    CALL(avcodec, avcodec_send_frame)                                                              \
    CALL(avcodec, avcodec_send_packet)                                                             \
    CALL(avformat, av_codec_get_id)                                                                \
    CALL(avformat, av_codec_get_tag)                                                               \
    CALL(avformat, av_find_best_stream)                                                            \
    CALL(avformat, av_find_input_format)                                                           \
    CALL(avformat, av_interleaved_write_frame)                                                     \
    CALL(avformat, av_read_frame)                                                                  \
    CALL(avformat, av_seek_frame)                                                                  \
    CALL(avformat, av_write_trailer)                                                               \
    CALL(avformat, avformat_alloc_context)                                                         \
    CALL(avformat, avformat_alloc_output_context2)                                                 \
    CALL(avformat, avformat_close_input)                                                           \
    CALL(avformat, avformat_free_context)                                                          \
    CALL(avformat, avformat_get_riff_video_tags)                                                   \
    CALL(avformat, avformat_index_get_entries_count)                                               \
    CALL(avformat, avformat_new_stream)                                                            \
    CALL(avformat, avformat_open_input)                                                            \
    CALL(avformat, avformat_write_header)                                                          \
    CALL(avformat, avio_alloc_context)                                                             \
    CALL(avformat, avio_closep)                                                                    \
    CALL(avformat, avio_context_free)                                                              \
    CALL(avformat, avio_open)                                                                      \
    CALL(avutil, av_frame_alloc)                                                                   \
    CALL(avutil, av_frame_free)                                                                    \
    CALL(avutil, av_frame_get_buffer)                                                              \
    CALL(avutil, av_frame_make_writable)                                                           \
    CALL(avutil, av_frame_unref)                                                                   \
    CALL(avutil, av_free)                                                                          \
    CALL(avutil, av_freep)                                                                         \
    CALL(avutil, av_image_check_size)                                                              \
    CALL(avutil, av_log_set_level)                                                                 \
    CALL(avutil, av_malloc)                                                                        \
    CALL(swscale, sws_freeContext)                                                                 \
    CALL(swscale, sws_getCachedContext)                                                            \
    CALL(swscale, sws_getContext)                                                                  \
    CALL(swscale, sws_scale)

// Holds one function pointer for each entry of the list above, so that a call reads as
// Codec().av_packet_alloc() and needs no link-time reference to the codec libraries. The members
// have no initial value of their own: the shared table starts as nulls because it lies at
// namespace scope, while a local one would start indeterminate. CodecLibraryLoaded() fills the
// shared table once, and no member may be called before it has answered true, since a name that
// was not found leaves its pointer null. After that one filling nothing writes to the table, so
// threads can read it together.
struct CodecCalls {
// Each entry becomes a member with the type of the function's address as the codec headers declare
// it: av_malloc turns into a member av_malloc that is a pointer to a function taking a size_t and
// answering void*. No signature is typed by hand, so when a header changes one, the callers are
// checked against the new form at the next compile. The operand of decltype is not evaluated, so
// naming the function here creates no symbol for the linker to resolve. The leading :: is needed
// because the member bears the function's own name: it keeps the lookup on the global declaration.
#define VESK_CODEC_MEMBER(library, name) decltype(&::name) name;
    // The same list is expanded here and in FillCodecCalls, so a line added to it gives both the
    // pointer and its lookup, and no member can lack one. The library argument is unused for the
    // member; the lookup takes the handle from it, so it has to be avutil, avcodec, avformat or
    // swscale. An entry must be a function with an exported symbol: dlsym cannot find a macro or
    // an inline function, and a single null pointer makes CodecLibraryLoaded() answer false for
    // the whole run, which turns off all movies and not just the call concerned.
    VESK_CODEC_CALLS(VESK_CODEC_MEMBER)
#undef VESK_CODEC_MEMBER
};

// Loads the libraries the first time it is asked, from any thread; false, then and every time
// after, when one of them or one of its calls cannot be had: no movie is written or read then.
bool CodecLibraryLoaded();
// The calls; only once CodecLibraryLoaded() has answered true.
const CodecCalls& Codec();
