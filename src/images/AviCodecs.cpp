// Compressed movies: the codec library's AVI writer and encoders, frames converted from the
// bottom-up blue-green-red bitmap into the encoder's pixel format.
#include "images/AviCodecs.h"

#include "foundation/FileAccess.h"
#include "images/CodecCalls.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace {

constexpr int kCoarsestQuantiser = 31;

// An encoder that movies are written with, and the frame sizes it takes. Only encoders whose
// movies independent decoders have been shown to read back whole (every frame, the pixels
// within the encoder's loss) are offered: others in the library abort on small frames or write
// files that players reject or under-read.
struct AviEncoder {
    const char* name; // the codec library's name of the encoder
    int sizeMultiple; // width and height are multiples of this
    int minimumHeight;

    bool Accepts(int width, int height) const {
        return width % sizeMultiple == 0 && height % sizeMultiple == 0 && height >= minimumHeight;
    }
};

const AviEncoder kAviEncoders[] = {
    {"mjpeg", 1, 1},
    {"mpeg4", 1, 1},
    {"libx264", 1, 1},
    {"ffv1", 1, 1},
    {"huffyuv", 1, 1},
    {"png", 1, 1},
    {"zmbv", 1, 1},
    {"utvideo", 1, 1},
    {"cinepak", 4, 4},
    {"msvideo1", 4, 4},
    // A row of blocks one pixel high needs more bytes than the encoder's packet holds for it,
    // and the encoder asserts instead of failing.
    {"rpza", 1, 2},
};

const AVCodecTag* const* RiffVideoTags() {
    static const AVCodecTag* const tags[] = {Codec().avformat_get_riff_video_tags(), nullptr};
    return tags;
}

// The offered encoder that writes movies of `handler`, with its entry; null when none does.
const AVCodec* FindAviEncoder(std::uint32_t handler, const AviEncoder*& entry) {
    const AVCodecID id = Codec().av_codec_get_id(RiffVideoTags(), handler);
    if (id == AV_CODEC_ID_NONE)
        return nullptr;
    for (const AviEncoder& candidate : kAviEncoders) {
        const AVCodec* codec = Codec().avcodec_find_encoder_by_name(candidate.name);
        if (codec && codec->id == id) {
            entry = &candidate;
            return codec;
        }
    }
    return nullptr;
}

// The pixel format to feed the encoder: the one closest to 24-bit colour it takes.
AVPixelFormat EncoderPixelFormat(const AVCodec* encoder) {
    if (!encoder->pix_fmts)
        return AV_PIX_FMT_BGR24;
    return Codec().avcodec_find_best_pix_fmt_of_list(encoder->pix_fmts, AV_PIX_FMT_BGR24, 0,
                                                     nullptr);
}

class CodecMovieFile : public MovieFile {
public:
    CodecMovieFile(std::string temporary, std::string target)
        : temporary_(std::move(temporary)), target_(std::move(target)) {}
    ~CodecMovieFile() override;

    // 0, or the failing step and code in `error`.
    bool Begin(const DibBlock& format, int framesPerSecond, const CompressorSettings& settings,
               MovieOpenError& error);
    long WriteFrame(const DibBlock& frame) override;
    void Close() override;
    int FrameCount() const override { return frames_; }

private:
    // Sends `frame` (null: the end) and writes every packet the encoder gives back.
    int Encode(const AVFrame* frame);
    void Release();

    std::string temporary_;
    std::string target_;
    AVFormatContext* output_ = nullptr;
    AVCodecContext* encoder_ = nullptr;
    AVStream* stream_ = nullptr;
    SwsContext* converter_ = nullptr;
    AVFrame* picture_ = nullptr;
    AVPacket* packet_ = nullptr;
    bool headerWritten_ = false;
    bool closed_ = false;
    int frames_ = 0;
};

CodecMovieFile::~CodecMovieFile() {
    Close();
}

bool CodecMovieFile::Begin(const DibBlock& format, int framesPerSecond,
                           const CompressorSettings& settings, MovieOpenError& error) {
    // The library's own notes would go to the terminal; failures are reported as messages.
    Codec().av_log_set_level(AV_LOG_ERROR);
    auto fail = [&](MovieOpenStep step, int code) {
        error = {step, code};
        return false;
    };
    int code = Codec().avformat_alloc_output_context2(&output_, nullptr, "avi", temporary_.c_str());
    if (code < 0)
        return fail(MovieOpenStep::File, code);
    const AviEncoder* entry = nullptr;
    const AVCodec* codec = FindAviEncoder(settings.handler, entry);
    if (!codec)
        return fail(MovieOpenStep::Compressor, AVERROR_ENCODER_NOT_FOUND);
    // Checked here because some encoders take any size when opened and fail only inside.
    if (!entry->Accepts(format.Width(), format.Height()))
        return fail(MovieOpenStep::Compressor, AVERROR(EINVAL));
    stream_ = Codec().avformat_new_stream(output_, nullptr);
    encoder_ = Codec().avcodec_alloc_context3(codec);
    picture_ = Codec().av_frame_alloc();
    packet_ = Codec().av_packet_alloc();
    if (!stream_ || !encoder_ || !picture_ || !packet_)
        return fail(MovieOpenStep::Stream, AVERROR(ENOMEM));

    encoder_->width = format.Width();
    encoder_->height = format.Height();
    encoder_->pix_fmt = EncoderPixelFormat(codec);
    encoder_->time_base = AVRational{1, framesPerSecond};
    encoder_->framerate = AVRational{framesPerSecond, 1};
    if (settings.keyFrameEvery > 0)
        encoder_->gop_size = settings.keyFrameEvery;
    if (settings.bytesPerSecond > 0) {
        encoder_->bit_rate = static_cast<int64_t>(settings.bytesPerSecond) * 8;
    } else {
        const int quality = std::clamp(settings.quality, 0, 10000);
        encoder_->flags |= AV_CODEC_FLAG_QSCALE;
        encoder_->global_quality =
            FF_QP2LAMBDA * (1 + (10000 - quality) * (kCoarsestQuantiser - 1) / 10000);
    }
    if (output_->oformat->flags & AVFMT_GLOBALHEADER)
        encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((code = Codec().avcodec_open2(encoder_, codec, nullptr)) < 0)
        return fail(MovieOpenStep::Compressor, code);
    if ((code = Codec().avcodec_parameters_from_context(stream_->codecpar, encoder_)) < 0)
        return fail(MovieOpenStep::Stream, code);
    stream_->time_base = encoder_->time_base;

    converter_ = Codec().sws_getContext(format.Width(), format.Height(), AV_PIX_FMT_BGR24,
                                        format.Width(), format.Height(), encoder_->pix_fmt,
                                        SWS_POINT, nullptr, nullptr, nullptr);
    picture_->format = encoder_->pix_fmt;
    picture_->width = format.Width();
    picture_->height = format.Height();
    if (!converter_ || Codec().av_frame_get_buffer(picture_, 0) < 0)
        return fail(MovieOpenStep::Format, AVERROR(ENOMEM));

    if ((code = Codec().avio_open(&output_->pb, temporary_.c_str(), AVIO_FLAG_WRITE)) < 0)
        return fail(MovieOpenStep::File, code);
    if ((code = Codec().avformat_write_header(output_, nullptr)) < 0)
        return fail(MovieOpenStep::Format, code);
    headerWritten_ = true;
    return true;
}

int CodecMovieFile::Encode(const AVFrame* frame) {
    int code = Codec().avcodec_send_frame(encoder_, frame);
    while (code >= 0) {
        code = Codec().avcodec_receive_packet(encoder_, packet_);
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
            return 0;
        if (code < 0)
            return code;
        Codec().av_packet_rescale_ts(packet_, encoder_->time_base, stream_->time_base);
        packet_->stream_index = stream_->index;
        code = Codec().av_interleaved_write_frame(output_, packet_);
    }
    return code;
}

long CodecMovieFile::WriteFrame(const DibBlock& frame) {
    if (closed_)
        return AVERROR(EBADF);
    if (frame.Width() != encoder_->width || frame.Height() != encoder_->height)
        return AVERROR(EINVAL);
    int code = Codec().av_frame_make_writable(picture_);
    if (code < 0)
        return code;
    // The bitmap's rows run bottom-up: start at its last row and step backwards.
    const int stride = static_cast<int>(frame.RowBytes());
    const std::uint8_t* top[] = {frame.Pixels() +
                                 static_cast<std::size_t>(frame.Height() - 1) * stride};
    const int strides[] = {-stride};
    Codec().sws_scale(converter_, top, strides, 0, frame.Height(), picture_->data,
                      picture_->linesize);
    picture_->pts = frames_;
    if ((code = Encode(picture_)) < 0)
        return code;
    ++frames_;
    return 0;
}

void CodecMovieFile::Release() {
    Codec().sws_freeContext(converter_);
    converter_ = nullptr;
    Codec().av_frame_free(&picture_);
    Codec().av_packet_free(&packet_);
    Codec().avcodec_free_context(&encoder_);
    if (output_) {
        Codec().avio_closep(&output_->pb);
        Codec().avformat_free_context(output_);
        output_ = nullptr;
    }
}

void CodecMovieFile::Close() {
    if (closed_)
        return;
    closed_ = true;
    bool keep = false;
    if (headerWritten_ && frames_ > 0) {
        // The frames the encoder still holds, then the index.
        Encode(nullptr);
        keep = Codec().av_write_trailer(output_) == 0;
        keep = Codec().avio_closep(&output_->pb) == 0 && keep;
    }
    Release();
    if (!keep || std::rename(temporary_.c_str(), target_.c_str()) != 0)
        ::unlink(temporary_.c_str());
}

} // namespace

std::vector<CompressorChoice> AviEncoders() {
    std::vector<CompressorChoice> choices;
    if (!CodecLibraryLoaded())
        return choices;
    for (const AviEncoder& entry : kAviEncoders) {
        const AVCodec* codec = Codec().avcodec_find_encoder_by_name(entry.name);
        const unsigned tag = codec ? Codec().av_codec_get_tag(RiffVideoTags(), codec->id) : 0;
        const AVCodecDescriptor* descriptor =
            Codec().avcodec_descriptor_get(codec ? codec->id : AV_CODEC_ID_NONE);
        if (tag)
            choices.push_back({tag, codec->long_name ? codec->long_name : codec->name, true,
                               descriptor && (descriptor->props & AV_CODEC_PROP_INTRA_ONLY)});
    }
    return choices;
}

bool IsAviEncoderCodec(int codecId) {
    if (!CodecLibraryLoaded())
        return false;
    for (const AviEncoder& entry : kAviEncoders) {
        const AVCodec* codec = Codec().avcodec_find_encoder_by_name(entry.name);
        if (codec && codec->id == codecId)
            return true;
    }
    return false;
}

std::unique_ptr<MovieFile> OpenCodecMovieFile(const std::string& target, const DibBlock& format,
                                              int framesPerSecond,
                                              const CompressorSettings& settings,
                                              MovieOpenError& error) {
    if (!CodecLibraryLoaded()) {
        error = {MovieOpenStep::Compressor, AVERROR_ENCODER_NOT_FOUND};
        return nullptr;
    }
    std::string temporary;
    errno = 0;
    const int handle = CreateTemporaryBeside(target, temporary);
    if (handle < 0) {
        error = {MovieOpenStep::File, AVERROR(errno ? errno : EIO)};
        return nullptr;
    }
    ::close(handle);
    auto movie = std::make_unique<CodecMovieFile>(temporary, target);
    if (!movie->Begin(format, framesPerSecond, settings, error))
        return nullptr; // closed without frames: the temporary file goes
    return movie;
}
