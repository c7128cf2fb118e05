// Full-frame AVI files: 'RIFF' 'AVI ' with the 'hdrl' list ('avih', one 'strl' with 'strh' and
// 'strf'), the 'movi' list of one '00db' chunk per frame, and the 'idx1' index. The header is
// written again with its counts when the movie is closed.
#include "images/RiffMovieFile.h"

#include "foundation/FileAccess.h"
#include "images/FourCC.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::uint32_t kAviHasIndex = 0x10;
constexpr std::uint32_t kIndexKeyFrame = 0x10;
constexpr std::uint32_t kDefaultQuality = 0xFFFFFFFF;
// 'RIFF' .. 'movi': the header lists, then the 'movi' list header.
constexpr std::size_t kHeaderBytes = 224;
// Offset of the 'movi' four-character code; index offsets count from it.
constexpr std::size_t kMoviCodeOffset = 220;
// Four 32-bit fields, as WriteIndex appends them: code, flags, offset and size.
constexpr std::size_t kIndexEntryBytes = 16;

// Shared by all movies. WriteFrame reads it for each frame, so a change also affects movies that
// are already open.
std::uint64_t sizeLimit = std::numeric_limits<std::int32_t>::max();

// Little-endian fields, appended in order.
class Bytes {
public:
    // Shifting puts the lowest byte first whatever the host's byte order: 0x01020304 is appended
    // as 04 03 02 01.
    void U32(std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            data_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    void U16(std::uint16_t value) {
        data_.push_back(static_cast<std::uint8_t>(value));
        data_.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    void Code(const char (&text)[5]) { U32(FourCC(text)); }
    const std::vector<std::uint8_t>& Data() const { return data_; }

private:
    std::vector<std::uint8_t> data_;
};

// Builds the movie in a temporary file and gives it the target's name only once it is complete.
// Begin reserves the header's space, WriteFrame puts each chunk at an offset worked out from
// frames_, and Close adds the index, rewrites the header with the final counts and renames the
// file. A null file_ means closed: WriteFrame then returns EBADF and a second Close does nothing.
class RiffMovieFile : public MovieFile {
public:
    RiffMovieFile(std::FILE* file, std::string temporary, std::string target,
                  const DibHeader& format, int framesPerSecond, std::uint32_t handler)
        : file_(file), temporary_(std::move(temporary)), target_(std::move(target)),
          format_(format), framesPerSecond_(framesPerSecond), handler_(handler) {}
    ~RiffMovieFile() override { Close(); }

    // Writes the header with no frame yet; the error code or 0.
    long Begin() { return WriteHeader() ? 0 : Failure(); }

    long WriteFrame(const DibBlock& frame) override;
    void Close() override;
    int FrameCount() const override { return frames_; }

private:
    // Fixed by the format given at opening, so all chunks have equal length and any offset follows
    // from the frame number alone.
    std::uint32_t FrameBytes() const { return format_.imageSize; }
    // The file with `frames` frames and its index.
    std::uint64_t FileBytes(int frames) const {
        // Header, frame chunks, the index's own 8-byte header, then the index entries. Two frames
        // of 230400 bytes give 224 + 2 * 230408 + 8 + 2 * 16 = 461080. The casts keep the products
        // in 64 bits, so the limit check sees the true size.
        return kHeaderBytes + static_cast<std::uint64_t>(frames) * (8 + FrameBytes()) + 8 +
               static_cast<std::uint64_t>(frames) * kIndexEntryBytes;
    }
    bool WriteHeader();
    bool WriteIndex();
    bool Put(const void* bytes, std::size_t n) { return std::fwrite(bytes, 1, n, file_) == n; }
    // A short write may leave errno at 0; EIO stands in so that a failure cannot be returned as 0,
    // which means success.
    long Failure() const { return errno ? errno : EIO; }
    void Abandon();

    std::FILE* file_;
    std::string temporary_;
    std::string target_;
    DibHeader format_;
    int framesPerSecond_;
    std::uint32_t handler_;
    int frames_ = 0;
};

bool RiffMovieFile::WriteHeader() {
    // The list size counts the 'movi' code (4) and, for each frame, 8 bytes of chunk header plus
    // the pixels; with no frames it is 4.
    const std::uint32_t moviBytes =
        static_cast<std::uint32_t>(4 + static_cast<std::uint64_t>(frames_) * (8 + FrameBytes()));
    const std::uint64_t maxBytesPerSecond =
        static_cast<std::uint64_t>(FrameBytes()) * static_cast<std::uint64_t>(framesPerSecond_);
    Bytes h;
    h.Code("RIFF");
    // A RIFF size leaves out its own code and size field, hence the 8 less.
    h.U32(static_cast<std::uint32_t>(FileBytes(frames_) - 8));
    h.Code("AVI ");
    h.Code("LIST");
    // The 'hdrl' code (4), the 'avih' chunk (8 + 56) and the 'strl' list (8 + 116) make 192. A
    // field added below changes this sum and kHeaderBytes too.
    h.U32(192);
    h.Code("hdrl");
    h.Code("avih");
    h.U32(56);
    // Microseconds per frame, rounded down: 30 frames per second give 33333. The rate must not be
    // 0. The stream header below holds the exact rate over a scale of 1.
    h.U32(static_cast<std::uint32_t>(1000000 / framesPerSecond_));
    h.U32(static_cast<std::uint32_t>(std::min<std::uint64_t>(maxBytesPerSecond, 0xFFFFFFFF)));
    h.U32(0); // padding granularity
    h.U32(kAviHasIndex);
    h.U32(static_cast<std::uint32_t>(frames_));
    h.U32(0); // initial frames
    h.U32(1); // streams
    h.U32(FrameBytes());
    h.U32(static_cast<std::uint32_t>(format_.width));
    h.U32(static_cast<std::uint32_t>(format_.height));
    for (int i = 0; i < 4; ++i)
        h.U32(0);
    h.Code("LIST");
    // The 'strl' code (4), the 'strh' chunk (8 + 56) and the 'strf' chunk (8 + 40) make 116.
    h.U32(116);
    h.Code("strl");
    h.Code("strh");
    h.U32(56);
    h.Code("vids");
    h.U32(handler_);
    h.U32(0); // flags
    h.U16(0); // priority
    h.U16(0); // language
    h.U32(0); // initial frames
    h.U32(1); // scale
    h.U32(static_cast<std::uint32_t>(framesPerSecond_));
    h.U32(0); // start
    h.U32(static_cast<std::uint32_t>(frames_));
    h.U32(0); // suggested buffer size
    h.U32(kDefaultQuality);
    h.U32(0); // sample size: frames vary
    h.U16(0);
    h.U16(0);
    h.U16(static_cast<std::uint16_t>(format_.width));
    h.U16(static_cast<std::uint16_t>(format_.height));
    h.Code("strf");
    h.U32(40);
    // The first 40 is the chunk's size; this one is the size field that opens the bitmap header
    // itself.
    h.U32(40);
    h.U32(static_cast<std::uint32_t>(format_.width));
    h.U32(static_cast<std::uint32_t>(format_.height));
    h.U16(1);
    h.U16(24);
    for (int i = 0; i < 6; ++i)
        h.U32(0); // compression, image size, resolution, colours
    h.Code("LIST");
    h.U32(moviBytes);
    h.Code("movi");
    // The fields must add up to kHeaderBytes, since frame 0 starts right there and a longer header
    // would overwrite it when the movie is closed.
    return fseeko(file_, 0, SEEK_SET) == 0 && Put(h.Data().data(), h.Data().size());
}

bool RiffMovieFile::WriteIndex() {
    // Taking the index back off the full size leaves the end of the last whole frame: 461080 - 8 -
    // 32 = 461040 for two frames of 230400 bytes.
    const std::uint64_t end = FileBytes(frames_) - 8 - frames_ * kIndexEntryBytes;
    // Buffered bytes must reach the file before it is cut through its descriptor, or they could be
    // written after the cut. Cutting removes what a failed WriteFrame left behind the last counted
    // frame.
    if (std::fflush(file_) != 0 || ::ftruncate(::fileno(file_), static_cast<off_t>(end)) != 0 ||
        fseeko(file_, static_cast<off_t>(end), SEEK_SET) != 0)
        return false;
    Bytes index;
    index.Code("idx1");
    index.U32(static_cast<std::uint32_t>(frames_ * kIndexEntryBytes));
    for (int i = 0; i < frames_; ++i) {
        index.Code("00db");
        index.U32(kIndexKeyFrame);
        // Counted from the 'movi' code, so frame 0 is at 4 and, with 230400 bytes a frame, frame 1
        // is at 230412.
        index.U32(
            static_cast<std::uint32_t>(4 + static_cast<std::uint64_t>(i) * (8 + FrameBytes())));
        index.U32(FrameBytes());
    }
    return Put(index.Data().data(), index.Data().size());
}

long RiffMovieFile::WriteFrame(const DibBlock& frame) {
    if (!file_)
        return EBADF;
    if (frame.header.width != format_.width || frame.header.height != format_.height)
        return EINVAL;
    // Tested with the index included and before anything is written, so a refused frame leaves a
    // movie that can still be closed properly.
    if (FileBytes(frames_ + 1) - 8 > sizeLimit)
        return EFBIG;
    // Worked out from the count, not from the current file position. As frames_ grows only after a
    // complete write, the next attempt after a failure overwrites the partial chunk.
    const std::uint64_t at =
        kHeaderBytes + static_cast<std::uint64_t>(frames_) * (8 + FrameBytes());
    Bytes chunk;
    chunk.Code("00db");
    chunk.U32(FrameBytes());
    errno = 0;
    if (fseeko(file_, static_cast<off_t>(at), SEEK_SET) != 0 ||
        !Put(chunk.Data().data(), chunk.Data().size()) || !Put(frame.Pixels(), FrameBytes()))
        return Failure();
    ++frames_;
    return 0;
}

void RiffMovieFile::Abandon() {
    std::fclose(file_);
    file_ = nullptr;
    ::unlink(temporary_.c_str());
}

void RiffMovieFile::Close() {
    if (!file_)
        return;
    // A movie without frames leaves an existing target file as it was.
    if (frames_ == 0) {
        Abandon();
        return;
    }
    // The index goes first because it cuts the file to length; the header then gets the counts.
    // Flushing and syncing come before the rename, so the target's name is not given to data still
    // waiting in buffers.
    const bool written =
        WriteIndex() && WriteHeader() && std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
    // Runs even after a failed write, to release the handle; an error in closing also prevents the
    // rename.
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!written || !closed || std::rename(temporary_.c_str(), target_.c_str()) != 0)
        ::unlink(temporary_.c_str());
}

} // namespace

void SetMovieSizeLimit(std::uint64_t bytes) {
    sizeLimit = bytes;
}

std::uint64_t MovieSizeLimit() {
    return sizeLimit;
}

std::unique_ptr<MovieFile> OpenRiffMovieFile(const std::string& target, const DibBlock& format,
                                             int framesPerSecond, std::uint32_t handler,
                                             MovieOpenError& error) {
    std::string temporary;
    errno = 0;
    int handle = CreateTemporaryBeside(target, temporary);
    std::FILE* file = handle >= 0 ? ::fdopen(handle, "wb") : nullptr;
    if (!file) {
        // The code is taken before the cleanup calls below, which may change errno.
        error = {MovieOpenStep::File, errno ? errno : EIO};
        // A failed fdopen leaves the descriptor with the caller, so it is closed here; after
        // success, fclose closes it.
        if (handle >= 0) {
            ::close(handle);
            ::unlink(temporary.c_str());
        }
        return nullptr;
    }
    auto movie = std::make_unique<RiffMovieFile>(file, temporary, target, format.header,
                                                 framesPerSecond, handler);
    if (long code = movie->Begin()) {
        error = {MovieOpenStep::File, code};
        return nullptr; // the destructor abandons a movie without frames
    }
    return movie;
}
