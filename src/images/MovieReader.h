// Movies read back frame by frame: AVI files of full frames or of any codec that the writer
// offers, whoever wrote them, from a file or from memory. Frames are decoded as they are asked
// for and never held together: the next frame is decoded directly, any other from the key frame
// before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum class MovieFrameResult {
    Frame, // the frame is in Pixels()
    End,   // past the last whole frame
    Error, // the frame could not be decoded; Pixels() keep the last good frame
};

class MovieReader {
public:
    MovieReader();
    ~MovieReader();
    MovieReader(const MovieReader&) = delete;
    MovieReader& operator=(const MovieReader&) = delete;

    // Opens the movie in the file at `path` (regular files only) or in `size` bytes at `bytes`
    // (which must outlive the reader). False, leaving the reader closed, for anything but an
    // AVI movie of a codec that is read, for sizes or counts that the data cannot hold, and for
    // a frame too large to convert.
    bool Open(const std::string& path);
    bool OpenMemory(const std::uint8_t* bytes, std::size_t size);

    int Width() const;
    int Height() const;
    // The frames that the movie declares, lowered to the whole frames found once its end came
    // early, raised when frames follow the declared last one.
    int FrameCount() const;
    // The stream's rate and scale: rate / scale frames a second.
    int Rate() const;
    int Scale() const;

    // Decodes frame `index` (from 0) into Pixels().
    MovieFrameResult ReadFrame(int index);
    // The frame read last, -1 before the first.
    int CurrentFrame() const;
    // Width() x Height() words 0xffRRGGBB, top row first.
    const std::vector<std::uint32_t>& Pixels() const;

private:
    struct State;
    bool OpenSource();
    std::unique_ptr<State> state_;
};
