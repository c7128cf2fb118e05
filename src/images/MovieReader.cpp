// Movies read back through the codec library: its AVI demuxer alone (nothing else is probed),
// the decoder of the stream's codec on one thread, and the conversion to 32-bit pixels. The
// demuxer reads through a byte source of ours, so that files and memory are read alike and a
// file is read only when it is a regular one.
#include "images/MovieReader.h"

#include "foundation/FileAccess.h"
#include "images/AviCodecs.h"
#include "images/CodecCalls.h"
#include "images/YuvPixels.h"

#include <algorithm>
#include <climits>

namespace {

// Past this a frame's pixels are not made (256 MB of them), whatever the file says.
constexpr std::int64_t kMovieMaxPixels = std::int64_t(1) << 26;
// The least a frame takes in an AVI file: its chunk header.
constexpr std::int64_t kMovieChunkHeaderBytes = 8;
constexpr int kMovieReadBufferBytes = 32768;

// What the demuxer reads: a file's handle or a block of memory.
class MovieByteSource {
public:
    virtual ~MovieByteSource() = default;
    // Up to `count` bytes; 0 at the end, -1 on failure.
    virtual std::int64_t Read(std::uint8_t* buffer, std::size_t count) = 0;
    // The new position, -1 on failure.
    virtual std::int64_t Seek(std::int64_t offset, int whence) = 0;
    virtual std::int64_t Size() const = 0;
};

class MovieFileSource : public MovieByteSource {
public:
    MovieFileSource(int handle, std::int64_t size) : handle_(handle), size_(size) {}
    ~MovieFileSource() override { CloseFileHandle(handle_); }
    std::int64_t Read(std::uint8_t* buffer, std::size_t count) override {
        return ReadFileHandle(handle_, buffer, count);
    }
    std::int64_t Seek(std::int64_t offset, int whence) override {
        const SeekOrigin origin = whence == SEEK_CUR   ? kSeekCurrent
                                  : whence == SEEK_END ? kSeekEnd
                                                       : kSeekStart;
        return SeekFileHandle(handle_, offset, origin);
    }
    std::int64_t Size() const override { return size_; }

private:
    int handle_;
    std::int64_t size_;
};

class MovieMemorySource : public MovieByteSource {
public:
    MovieMemorySource(const std::uint8_t* bytes, std::size_t size)
        : bytes_(bytes), size_(static_cast<std::int64_t>(size)) {}
    std::int64_t Read(std::uint8_t* buffer, std::size_t count) override {
        const std::int64_t n =
            std::min<std::int64_t>(static_cast<std::int64_t>(count), size_ - position_);
        if (n <= 0)
            return 0;
        std::copy(bytes_ + position_, bytes_ + position_ + n, buffer);
        position_ += n;
        return n;
    }
    std::int64_t Seek(std::int64_t offset, int whence) override {
        const std::int64_t base = whence == SEEK_CUR ? position_ : whence == SEEK_END ? size_ : 0;
        if (offset > INT64_MAX - base || base + offset < 0)
            return -1;
        position_ = base + offset;
        return position_;
    }
    std::int64_t Size() const override { return size_; }

private:
    const std::uint8_t* bytes_;
    std::int64_t size_;
    std::int64_t position_ = 0;
};

int ReadMovieBytes(void* opaque, std::uint8_t* buffer, int size) {
    const std::int64_t n =
        static_cast<MovieByteSource*>(opaque)->Read(buffer, static_cast<std::size_t>(size));
    return n > 0 ? static_cast<int>(n) : n == 0 ? AVERROR_EOF : AVERROR(EIO);
}

std::int64_t SeekMovieBytes(void* opaque, std::int64_t offset, int whence) {
    auto* source = static_cast<MovieByteSource*>(opaque);
    if (whence & AVSEEK_SIZE)
        return source->Size();
    const std::int64_t position = source->Seek(offset, whence & ~AVSEEK_FORCE);
    return position < 0 ? AVERROR(EIO) : position;
}

// The codecs whose movies are read: full frames, and every codec the writer offers.
bool IsReadMovieCodec(AVCodecID id) {
    return id == AV_CODEC_ID_RAWVIDEO || IsAviEncoderCodec(id);
}

// The frame's planes when it is of a planar 8-bit YUV layout with BT.601 colours (or none
// declared, which the conversion library takes as BT.601 too): the layouts that MJPEG and the
// other lossy codecs decode to, converted by our own code far faster than by the library's
// general path. False for anything else.
bool FrameYuvPlanes(const AVFrame& frame, YuvPlanes& planes) {
    int shiftX = 0, shiftY = 0;
    bool fullRange = frame.color_range == AVCOL_RANGE_JPEG;
    switch (frame.format) {
    case AV_PIX_FMT_YUVJ444P:
        fullRange = true;
        [[fallthrough]];
    case AV_PIX_FMT_YUV444P:
        break;
    case AV_PIX_FMT_YUVJ422P:
        fullRange = true;
        [[fallthrough]];
    case AV_PIX_FMT_YUV422P:
        shiftX = 1;
        break;
    case AV_PIX_FMT_YUVJ420P:
        fullRange = true;
        [[fallthrough]];
    case AV_PIX_FMT_YUV420P:
        shiftX = shiftY = 1;
        break;
    default:
        return false;
    }
    switch (frame.colorspace) {
    case AVCOL_SPC_UNSPECIFIED:
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
        break;
    default:
        return false;
    }
    planes = {frame.data[0],     frame.data[1], frame.data[2], frame.linesize[0], frame.linesize[1],
              frame.linesize[2], shiftX,        shiftY,        fullRange};
    return true;
}

} // namespace

struct MovieReader::State {
    ~State() { Close(); }

    void CloseInput() {
        Codec().avcodec_free_context(&decoder);
        Codec().avformat_close_input(&format);
        if (io)
            Codec().av_freep(&io->buffer);
        Codec().avio_context_free(&io);
    }
    void Close() {
        CloseInput();
        Codec().sws_freeContext(converter);
        converter = nullptr;
        Codec().av_frame_free(&frame);
        Codec().av_packet_free(&packet);
        source.reset();
    }
    // Opens the demuxer and the decoder on the source from its start, checking what the
    // stream declares against the data. The first opening also takes the movie's sizes and
    // count; later ones (rewinds) must find the same.
    bool OpenInput(bool first);
    // Decodes the next frame. Frame, End at the end of the data (a frame cut short by it is the
    // end), Error otherwise.
    MovieFrameResult DecodeNext();
    MovieFrameResult Convert();
    MovieFrameResult SeekTo(int index);

    std::unique_ptr<MovieByteSource> source;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* decoder = nullptr;
    SwsContext* converter = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    int stream = -1;
    int width = 0;
    int height = 0;
    int frameCount = 0;
    int rate = 0;
    int scale = 0;
    // The index of the frame that DecodeNext gives next, -1 when it is known only from that
    // frame's time stamp (after a seek).
    int nextFrame = 0;
    bool demuxerEnded = false;
    int current = -1;
    std::vector<std::uint32_t> pixels;
};

bool MovieReader::State::OpenInput(bool first) {
    CloseInput();
    if (source->Seek(0, SEEK_SET) != 0)
        return false;
    auto* buffer = static_cast<std::uint8_t*>(Codec().av_malloc(kMovieReadBufferBytes));
    if (!buffer)
        return false;
    io = Codec().avio_alloc_context(buffer, kMovieReadBufferBytes, 0, source.get(), ReadMovieBytes,
                                    nullptr, SeekMovieBytes);
    if (!io) {
        Codec().av_free(buffer);
        return false;
    }
    format = Codec().avformat_alloc_context();
    if (!format)
        return false;
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Only the AVI demuxer: the bytes are never handed to another format's reader.
    if (Codec().avformat_open_input(&format, nullptr, Codec().av_find_input_format("avi"),
                                    nullptr) < 0)
        return false; // the library has freed the format context
    const AVCodec* codec = nullptr;
    stream = Codec().av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (stream < 0 || !codec)
        return false;
    const AVStream* video = format->streams[stream];
    const AVCodecParameters* parameters = video->codecpar;
    if (!IsReadMovieCodec(parameters->codec_id))
        return false;
    const std::int64_t pixelCount = std::int64_t(parameters->width) * parameters->height;
    if (parameters->width <= 0 || parameters->height <= 0 || pixelCount > kMovieMaxPixels ||
        Codec().av_image_check_size(parameters->width, parameters->height, 0, nullptr) < 0)
        return false;
    const std::int64_t bytes = source->Size();
    // Full frames are stored whole: the data must hold at least one.
    if (parameters->codec_id == AV_CODEC_ID_RAWVIDEO &&
        (std::int64_t(parameters->width) * std::max(parameters->bits_per_coded_sample, 1) + 7) / 8 *
                parameters->height >
            bytes)
        return false;
    if (video->time_base.num <= 0 || video->time_base.den <= 0 || video->nb_frames < 0 ||
        video->nb_frames > bytes / kMovieChunkHeaderBytes)
        return false;
    if (first) {
        width = parameters->width;
        height = parameters->height;
        rate = video->time_base.den;
        scale = video->time_base.num;
        frameCount = static_cast<int>(video->nb_frames);
        if (frameCount == 0)
            frameCount = Codec().avformat_index_get_entries_count(video);
    } else if (width != parameters->width || height != parameters->height) {
        return false;
    }

    decoder = Codec().avcodec_alloc_context3(codec);
    if (!decoder || Codec().avcodec_parameters_to_context(decoder, parameters) < 0)
        return false;
    decoder->thread_count = 1;
    decoder->max_pixels = kMovieMaxPixels;
    if (Codec().avcodec_open2(decoder, codec, nullptr) < 0)
        return false;
    nextFrame = 0;
    demuxerEnded = false;
    return true;
}

MovieFrameResult MovieReader::State::DecodeNext() {
    for (;;) {
        int code = Codec().avcodec_receive_frame(decoder, frame);
        if (code == 0) {
            if (nextFrame < 0) {
                const std::int64_t stamp = frame->best_effort_timestamp;
                if (stamp == AV_NOPTS_VALUE || stamp < 0 || stamp >= INT_MAX)
                    return MovieFrameResult::Error;
                nextFrame = static_cast<int>(stamp);
            }
            return MovieFrameResult::Frame;
        }
        if (code == AVERROR_EOF)
            return MovieFrameResult::End;
        if (code != AVERROR(EAGAIN))
            return MovieFrameResult::Error;
        if (demuxerEnded)
            return MovieFrameResult::End;
        code = Codec().av_read_frame(format, packet);
        if (code == 0 && packet->stream_index != stream) {
            Codec().av_packet_unref(packet);
            continue;
        }
        // A frame that the end of the data cuts short is no frame: the movie ends before it.
        const bool cut = code == 0 && (packet->flags & AV_PKT_FLAG_CORRUPT);
        if (code < 0 || cut) {
            Codec().av_packet_unref(packet);
            demuxerEnded = true;
            if (code < 0 && code != AVERROR_EOF)
                return MovieFrameResult::Error;
            // The decoder hands over the frames it still holds.
            if (Codec().avcodec_send_packet(decoder, nullptr) < 0)
                return MovieFrameResult::End;
            continue;
        }
        code = Codec().avcodec_send_packet(decoder, packet);
        Codec().av_packet_unref(packet);
        if (code < 0 && code != AVERROR(EAGAIN))
            return MovieFrameResult::Error;
    }
}

MovieFrameResult MovieReader::State::Convert() {
    // A frame of another size than the movie's would be shown as garbage.
    if (frame->width != width || frame->height != height || frame->format < 0)
        return MovieFrameResult::Error;
    YuvPlanes planes;
    if (FrameYuvPlanes(*frame, planes)) {
        YuvToPixels(planes, width, height, pixels.data());
        return MovieFrameResult::Frame;
    }
    converter = Codec().sws_getCachedContext(
        converter, width, height, static_cast<AVPixelFormat>(frame->format), width, height,
        AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!converter)
        return MovieFrameResult::Error;
    std::uint8_t* target[] = {reinterpret_cast<std::uint8_t*>(pixels.data())};
    const int strides[] = {width * 4};
    if (Codec().sws_scale(converter, frame->data, frame->linesize, 0, height, target, strides) !=
        height)
        return MovieFrameResult::Error;
    return MovieFrameResult::Frame;
}

MovieFrameResult MovieReader::State::SeekTo(int index) {
    Codec().avcodec_flush_buffers(decoder);
    demuxerEnded = false;
    nextFrame = -1;
    if (index == 0 || Codec().av_seek_frame(format, stream, index, AVSEEK_FLAG_BACKWARD) < 0) {
        // Without an index the movie is read again from its start.
        if (!OpenInput(false))
            return MovieFrameResult::Error;
    }
    for (;;) {
        const MovieFrameResult result = DecodeNext();
        if (result != MovieFrameResult::Frame)
            return result;
        if (nextFrame == index)
            return MovieFrameResult::Frame;
        if (nextFrame > index) {
            // The seek landed past the frame: read from the start.
            if (!OpenInput(false))
                return MovieFrameResult::Error;
            continue;
        }
        Codec().av_frame_unref(frame);
        ++nextFrame;
    }
}

MovieReader::MovieReader() = default;
MovieReader::~MovieReader() = default;

bool MovieReader::Open(const std::string& path) {
    if (!CodecLibraryLoaded())
        return false;
    const int handle = OpenFileHandle(String(path.c_str()), kFileRead);
    if (handle < 0)
        return false;
    const std::int64_t size = SeekFileHandle(handle, 0, kSeekEnd);
    if (size < 0) {
        CloseFileHandle(handle);
        return false;
    }
    state_ = std::make_unique<State>();
    state_->source = std::make_unique<MovieFileSource>(handle, size);
    return OpenSource();
}

bool MovieReader::OpenMemory(const std::uint8_t* bytes, std::size_t size) {
    if (!CodecLibraryLoaded())
        return false;
    state_ = std::make_unique<State>();
    state_->source = std::make_unique<MovieMemorySource>(bytes, size);
    return OpenSource();
}

bool MovieReader::OpenSource() {
    // The library's own notes on a damaged movie would go to the terminal.
    Codec().av_log_set_level(AV_LOG_QUIET);
    State& state = *state_;
    state.frame = Codec().av_frame_alloc();
    state.packet = Codec().av_packet_alloc();
    if (!state.frame || !state.packet || !state.OpenInput(true)) {
        state_.reset();
        return false;
    }
    state.pixels.assign(std::size_t(state.width) * std::size_t(state.height), 0xFF000000u);
    return true;
}

int MovieReader::Width() const {
    return state_ ? state_->width : 0;
}

int MovieReader::Height() const {
    return state_ ? state_->height : 0;
}

int MovieReader::FrameCount() const {
    return state_ ? state_->frameCount : 0;
}

int MovieReader::Rate() const {
    return state_ ? state_->rate : 0;
}

int MovieReader::Scale() const {
    return state_ ? state_->scale : 0;
}

int MovieReader::CurrentFrame() const {
    return state_ ? state_->current : -1;
}

const std::vector<std::uint32_t>& MovieReader::Pixels() const {
    static const std::vector<std::uint32_t> none;
    return state_ ? state_->pixels : none;
}

MovieFrameResult MovieReader::ReadFrame(int index) {
    if (!state_ || index < 0)
        return MovieFrameResult::End;
    State& state = *state_;
    if (index == state.current)
        return MovieFrameResult::Frame;
    if (!state.decoder)
        return MovieFrameResult::Error; // a failed rewind left nothing to read from
    MovieFrameResult result =
        index == state.nextFrame && state.nextFrame >= 0 ? state.DecodeNext() : state.SeekTo(index);
    if (result == MovieFrameResult::Frame)
        result = state.Convert();
    Codec().av_frame_unref(state.frame);
    switch (result) {
    case MovieFrameResult::Frame:
        state.current = index;
        state.nextFrame = index + 1;
        state.frameCount = std::max(state.frameCount, index + 1);
        break;
    case MovieFrameResult::End:
        state.frameCount = std::min(state.frameCount, index);
        state.nextFrame = -2; // anything asked for after the end is sought
        break;
    case MovieFrameResult::Error:
        state.nextFrame = -2;
        break;
    }
    return result;
}
