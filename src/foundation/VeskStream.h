// The tagged stream through which every document, project, library and scheme file is written
// and read, and objects are copied in memory: typed values in a text or a binary encoding.
#pragma once

#include "foundation/Keywords.h"
#include "foundation/String.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class MemoryStream;
struct IconImage;
struct Matrix34;
struct Vec3;
struct Vec4;

class VeskStream {
public:
    // Mode flags.
    static constexpr std::uint32_t kRead = 0x01;   // clear: write
    static constexpr std::uint32_t kBinary = 0x02; // clear: text encoding
    static constexpr std::uint32_t kAppend = 0x08;
    static constexpr std::uint32_t kFailed = 0x10;
    // A file read is tested for a leading "B" that selects the binary encoding; a binary file
    // written gets that byte first.
    static constexpr std::uint32_t kBinaryMarker = 0x20;

    // Seek origins.
    static constexpr int kFromStart = 0;
    static constexpr int kFromEnd = 1;
    static constexpr int kFromCurrent = 2;

    VeskStream() = default;
    VeskStream(const VeskStream&) = delete;
    VeskStream& operator=(const VeskStream&) = delete;
    // Ends the loading progress display when this stream began it.
    virtual ~VeskStream();

    // Raw bytes; each returns the number moved.
    virtual std::size_t Read(void* buffer, std::size_t n) = 0;
    virtual std::size_t Write(const void* buffer, std::size_t n) = 0;
    virtual void Flush() = 0;
    virtual void Close() = 0;
    // The next line, without its line feed, into `line`, which takes this stream's mode without
    // the append flag and is rewound; false when no line is left.
    virtual bool GetLine(MemoryStream& line) = 0;
    // The next line without its line end; false when no line is left.
    virtual bool ReadLine(String& line) = 0;
    // The same into a buffer that a reader of many lines keeps from line to line.
    virtual bool ReadLineInto(std::string& line);
    // The same as characters that stay valid until the stream is next read or changed: a
    // stream over memory hands out its own, others a buffer of the stream's.
    virtual bool ReadLineText(const char*& text, std::size_t& length);
    // The characters up to `delimiter`, which is consumed and not stored; false (and `text`
    // unchanged) when the data has ended.
    virtual bool ReadUntil(String& text, char delimiter) = 0;
    // The next word: characters up to white space. False (and `word` unchanged) at the end.
    bool ReadWord(String& word);
    // Origins kFromStart, kFromEnd (the offset counts from the end, as fseek does) and
    // kFromCurrent; false when the position would be invalid.
    virtual bool Seek(std::int64_t offset, int origin) = 0;
    virtual std::int64_t Tell() = 0;
    // Bytes between the position and the end of the data.
    virtual std::int64_t BytesLeft() = 0;

    // True when `count` items of at least `bytesPerItem` bytes each can still be in the data:
    // callers check every count read from a file with it before they size anything.
    bool CountFits(std::int64_t count, std::int64_t bytesPerItem);
    // CountFits; or, for a count beyond the data with only values left (OnlyValuesLeft), a list
    // that the end of the data cut short: true, with `count` lowered to what the data can still
    // hold. False for a negative count, and for one beyond the data with keywords after it,
    // which would be read as its items.
    bool FitCountToCutData(std::int32_t& count, std::int64_t bytesPerItem);

    // Set by a reader that finds the data damaged beyond what a file cut short explains; the
    // load fails, and whoever opened the file says it is not valid. Kept for the stream's life:
    // every file is read through a stream of its own.
    void MarkDamaged() { damaged_ = true; }
    bool IsDamaged() const { return damaged_; }

    std::uint32_t GetMode() const { return mode_; }
    bool IsBinary() const { return (mode_ & kBinary) != 0; }
    // Set by a failed open and by a typed reader that finds its value missing (the value then
    // reads as 0); callers test and clear it after their reads.
    bool IsFailed() const { return (mode_ & kFailed) != 0; }
    void ClearFailed() { mode_ &= ~kFailed; }

    // Typed writers, in the stream's encoding.
    VeskStream& WriteUChar(std::uint8_t value);
    VeskStream& WriteShort(std::int16_t value);
    VeskStream& WriteUShort(std::uint16_t value);
    VeskStream& WriteLong(std::int32_t value);
    VeskStream& WriteULong(std::uint32_t value);
    VeskStream& WriteInt(std::int32_t value);
    VeskStream& WriteFloat(float value);
    VeskStream& WriteBool(bool value);
    // A null String writes nothing.
    VeskStream& WriteString(const String& text);
    VeskStream& WriteChar(char c);
    VeskStream& WriteVec3(const Vec3& v);
    // The three-float form of window placements.
    VeskStream& WriteFloat3(float x, float y, float z);
    VeskStream& WriteVec4(const Vec4& v);
    // Twelve floats: row 0, row 1, row 2.
    VeskStream& WriteMatrix34(const Matrix34& m);
    VeskStream& WriteBytes4(const std::array<std::uint8_t, 4>& bytes);
    VeskStream& WriteULong4(const std::array<std::uint32_t, 4>& values);
    VeskStream& WriteFrameRange(float start, float end);
    VeskStream& WriteImageSequence(const std::array<std::int32_t, 6>& values);
    VeskStream& WriteHeader(const Header& header);
    VeskStream& WriteLabel(const Label& label);
    // A space and a newline exist in the text encoding only; a line end is "\r\n" in both.
    VeskStream& WriteSpace();
    VeskStream& WriteNewline();
    VeskStream& WriteLineEnd();
    // The whole ICON section, headers included.
    VeskStream& WriteIcon(const IconImage& icon);

    // Typed readers, in the stream's encoding. A value that the data no longer holds reads as 0
    // (an empty String, a keyword of id -1) and sets the failed flag.
    VeskStream& ReadUChar(std::uint8_t& value);
    VeskStream& ReadShort(std::int16_t& value);
    VeskStream& ReadUShort(std::uint16_t& value);
    VeskStream& ReadLong(std::int32_t& value);
    VeskStream& ReadULong(std::uint32_t& value);
    VeskStream& ReadInt(std::int32_t& value);
    VeskStream& ReadFloat(float& value);
    // True for the words "ON", "TRUE" and "1" in any case; binary: a non-zero byte.
    VeskStream& ReadBool(bool& value);
    // One word, in both encodings.
    VeskStream& ReadString(String& text);
    VeskStream& ReadVec3(Vec3& v);
    VeskStream& ReadFloat3(float& x, float& y, float& z);
    VeskStream& ReadVec4(Vec4& v);
    VeskStream& ReadMatrix34(Matrix34& m);
    VeskStream& ReadBytes4(std::array<std::uint8_t, 4>& bytes);
    VeskStream& ReadULong4(std::array<std::uint32_t, 4>& values);
    VeskStream& ReadFrameRange(float& start, float& end);
    VeskStream& ReadImageSequence(std::array<std::int32_t, 6>& values);
    // Text: the name between "[" and "]", looked up (-1 when unknown). Binary: the id.
    VeskStream& ReadHeader(Header& header);
    // Text: the name up to "=", looked up (-1 when unknown). Binary: the id.
    VeskStream& ReadLabel(Label& label);
    // The rows of an ICON section whose header line has been read. Rows and pixels that the
    // section lacks are black, so transparent; the mask is rebuilt from the colours.
    VeskStream& ReadIcon(IconImage& icon);

    // Reads lines until one holds the label or the header with this id; the stream is then just
    // past that line. False at the end of the data.
    bool SeekKeyword(std::int32_t id);
    // Text encoding: reads lines until the header "END" + the header's name (compared by name,
    // so unknown sections are skipped too). False when there is none, with the position back
    // where the search began. Binary encoding: false at once.
    bool SkipToEnd(const Header& header);
    // Text encoding: true when no line from the position to the end of the data is a label or
    // a header line, so that a count which cannot fit there is one that the end of the data
    // cut short, not one that would take the sections after it for its items. The position
    // stays. Binary encoding: false, since nothing there tells values from keywords.
    bool OnlyValuesLeft();
    // The same for a block whose items carry labels of their own (a model's splines): true when
    // no header line is left, so that the block's closing header was cut off with the data.
    bool NoHeaderLeft();

    // Advances the loading progress once the position has passed the next twentieth of the file.
    void StepProgress();

protected:
    // The next word into a buffer that the stream reuses; false at the end of the data.
    virtual bool TakeWord(std::string& word) = 0;
    // The next word as characters that stay valid until the stream is next read or changed
    // (by default word_ through TakeWord); false at the end of the data.
    virtual bool TakeWordText(const char*& text, std::size_t& length);

    void SetMode(std::uint32_t mode) { mode_ = mode; }
    // The length of the file that the stream was opened on for reading.
    std::int64_t GetLength() const { return length_; }
    void SetFailed() { mode_ |= kFailed; }
    // Notes the length of a file opened for reading and begins the "Loading [fileName]" display
    // when the main frame exists and no display is active; `fileName` is without its folder.
    void BeginLoadingProgress(const String& fileName, std::int64_t length);

private:
    void WriteText(const char* text, std::size_t length);
    void WriteNumberText(const char* first, const char* last);
    template <typename T> void WriteBinary(T value);
    template <typename T> VeskStream& WriteInteger(T value);
    // The values separated by spaces, each written by `write`.
    template <typename T, std::size_t N>
    VeskStream& WriteSeries(const std::array<T, N>& values, VeskStream& (VeskStream::*write)(T));
    template <typename T> VeskStream& ReadInteger(T& value);
    // Reads a binary value of `n` bytes; on a short read sets the failed flag and zeroes it.
    bool ReadBinaryBytes(std::uint8_t* bytes, std::size_t n);
    template <typename T> bool ReadBinary(T& value);
    // Text: the next word in word_, or false (failed flag set) when none is left.
    bool NextWord();
    // The same as characters (see TakeWordText).
    bool NextWordText(const char*& text, std::size_t& length);
    std::int32_t ReadTextInteger();
    bool ReadIconRows(IconImage& icon);
    bool ReadBinaryIconRows(IconImage& icon);
    // Text encoding: true when no line from the position to the end of the data is one that
    // `stops` picks; the position stays. Binary encoding: false.
    bool NoLineLeftThat(bool (*stops)(const MemoryStream& line));

    std::int64_t length_ = 0;
    std::uint32_t mode_ = 0;
    std::int64_t progressThreshold_ = 1;
    std::int64_t progressStep_ = 0;
    int progressStepsTaken_ = 0;
    bool progressBegun_ = false;
    bool damaged_ = false;
    std::string word_;
    std::string line_;
};

// Reads a "TRUE"/"FALSE" value into one bit of a flags word.
template <class Word> void ReadBit(VeskStream& values, Word& word, Word bit) {
    bool on = false;
    values.ReadBool(on);
    word = static_cast<Word>(on ? word | bit : word & ~bit);
}
