// Typed values of the tagged stream in its two encodings, keyword searches, the ICON section and
// the loading progress.
#include "foundation/VeskStream.h"

#include "foundation/CharClass.h"
#include "foundation/IconImage.h"
#include "foundation/Matrix.h"
#include "foundation/MemoryStream.h"
#include "foundation/NumberText.h"
#include "platform/HostServices.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <type_traits>

namespace {

// A loading file's length is divided by this to get the byte distance between two steps, and
// StepProgress stops after this many steps.
constexpr int kProgressSteps = 20;
constexpr int kProgressUpper = 200;

bool IsTrueWord(const char* word) {
    return CompareNoCase(word, "ON") == 0 || CompareNoCase(word, "TRUE") == 0 ||
           CompareNoCase(word, "1") == 0;
}

// Parses one row of "%02x%02x%02x" pixels; pixels whose six digits are not all there stay black.
void ParseIconRow(const char* text, std::size_t length, std::uint8_t* row) {
    // Pixels that cannot be parsed are left untouched, so the caller must have zeroed the row
    // first, as ReadIcon does.
    for (int pixel = 0; pixel < IconImage::kSize; ++pixel) {
        std::size_t first = static_cast<std::size_t>(pixel) * 6;
        // A pixel needs all six characters within the row: with a length of 15, pixels 0 and 1 are
        // read and pixel 2, which would need characters 12 to 17, ends the row.
        if (first + 6 > length)
            return;
        int digits[6];
        bool complete = true;
        // The digit is stored before `complete` is tested, so all six entries are set even after a
        // bad one.
        for (int i = 0; i < 6; ++i)
            complete = (digits[i] = HexDigitValue(text[first + i])) >= 0 && complete;
        if (!complete)
            continue;
        // Two digits make one colour byte, high digit first: "ff8000" becomes 255, 128, 0.
        for (int i = 0; i < 3; ++i)
            row[pixel * 3 + i] = static_cast<std::uint8_t>(digits[2 * i] * 16 + digits[2 * i + 1]);
    }
}

// The text of a header line between "[" and "]".
std::string HeaderLineName(const MemoryStream& line) {
    // The first character is dropped without being looked at, so the line must already be known to
    // start with "[". In "[ENDICON]" the bracket is found at index 8 and the 7 characters from
    // index 1 are returned; without a "]" the name runs to the end of the line.
    const char* data = line.Data();
    std::size_t size = line.Size();
    const char* close = static_cast<const char*>(std::memchr(data, ']', size));
    std::size_t end = close ? static_cast<std::size_t>(close - data) : size;
    return end > 0 ? std::string(data + 1, end - 1) : std::string();
}

} // namespace

VeskStream::~VeskStream() {
    // Only the stream that began the display may end it, and only while the host still shows one.
    if (progressBegun_ && Host().IsProgressActive())
        Host().EndProgress();
}

bool VeskStream::ReadLineInto(std::string& line) {
    String text;
    if (!ReadLine(text))
        return false;
    // A null CStr() becomes an empty line, because assign must not be given a null pointer.
    line.assign(text.CStr() ? text.CStr() : "");
    return true;
}

bool VeskStream::ReadLineText(const char*& text, std::size_t& length) {
    if (!ReadLineInto(line_))
        return false;
    // The result points into line_, so the next line read this way overwrites it.
    text = line_.data();
    length = line_.size();
    return true;
}

bool VeskStream::TakeWordText(const char*& text, std::size_t& length) {
    if (!TakeWord(word_))
        return false;
    text = word_.data();
    length = word_.size();
    return true;
}

// Unlike ReadString, this does not set the failed flag at the end of the data, so callers can use
// it to loop over words.
bool VeskStream::ReadWord(String& word) {
    if (!TakeWord(word_))
        return false;
    word = word_.c_str();
    return true;
}

bool VeskStream::CountFits(std::int64_t count, std::int64_t bytesPerItem) {
    if (count < 0)
        return false;
    if (bytesPerItem < 1)
        bytesPerItem = 1;
    // Dividing the bytes left, rather than multiplying the count, keeps a huge count from
    // overflowing. With 10 bytes left and 4 per item, at most 2 items fit.
    return count <= BytesLeft() / bytesPerItem;
}

bool VeskStream::FitCountToCutData(std::int32_t& count, std::int64_t bytesPerItem) {
    if (CountFits(count, bytesPerItem))
        return true;
    if (count < 0 || !OnlyValuesLeft())
        return false;
    // The quotient is smaller than the count that was just refused, so it fits 32 bits. A count of
    // 100 with 50 bytes left and 4 per item is lowered to 12.
    count = static_cast<std::int32_t>(BytesLeft() / std::max<std::int64_t>(bytesPerItem, 1));
    return true;
}

// ---- writing

void VeskStream::WriteText(const char* text, std::size_t length) {
    Write(text, length);
}

void VeskStream::WriteNumberText(const char* first, const char* last) {
    WriteText(first, static_cast<std::size_t>(last - first));
}

template <typename T> void VeskStream::WriteBinary(T value) {
    using Unsigned = std::make_unsigned_t<T>;
    // Shifting the unsigned form puts the lowest byte first whatever the machine's own byte order:
    // 0x1234 is written as 34 12. ReadBinary rebuilds values in the same order.
    auto bits = static_cast<Unsigned>(value);
    std::uint8_t bytes[sizeof(T)];
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    Write(bytes, sizeof bytes);
}

template <typename T> VeskStream& VeskStream::WriteInteger(T value) {
    if (IsBinary()) {
        WriteBinary(value);
    } else {
        // The longest 32-bit value, "-2147483648", takes 11 characters. to_chars adds no
        // terminator, so its end pointer gives the length.
        char text[16];
        WriteNumberText(text, std::to_chars(text, text + sizeof text, value).ptr);
    }
    return *this;
}

template <typename T, std::size_t N>
VeskStream& VeskStream::WriteSeries(const std::array<T, N>& values,
                                    VeskStream& (VeskStream::*write)(T)) {
    for (std::size_t i = 0; i < N; ++i) {
        // The space goes before each value but the first, so none trails the series. In the binary
        // encoding WriteSpace adds nothing and the values lie back to back.
        if (i)
            WriteSpace();
        (this->*write)(values[i]);
    }
    return *this;
}

// Writes a number, not a character: in text 65 comes out as "65". WriteChar is the one that puts
// out the raw byte.
VeskStream& VeskStream::WriteUChar(std::uint8_t value) {
    return WriteInteger(value);
}

VeskStream& VeskStream::WriteShort(std::int16_t value) {
    return WriteInteger(value);
}

VeskStream& VeskStream::WriteUShort(std::uint16_t value) {
    return WriteInteger(value);
}

VeskStream& VeskStream::WriteLong(std::int32_t value) {
    return WriteInteger(value);
}

VeskStream& VeskStream::WriteULong(std::uint32_t value) {
    return WriteInteger(value);
}

VeskStream& VeskStream::WriteInt(std::int32_t value) {
    return WriteLong(value);
}

VeskStream& VeskStream::WriteFloat(float value) {
    if (IsBinary()) {
        // The float travels as its 32-bit pattern, so it gets the same byte order as the integers.
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        WriteBinary(bits);
    } else {
        char text[kFloatTextSize];
        WriteText(text, FormatFloatG(value, text, sizeof text));
    }
    return *this;
}

VeskStream& VeskStream::WriteBool(bool value) {
    // The cast fixes the size at one byte, which is what ReadBool takes; a plain int here would
    // write four.
    if (IsBinary())
        WriteBinary(static_cast<std::uint8_t>(value ? 1 : 0));
    else if (value)
        WriteText("TRUE", 4);
    else
        WriteText("FALSE", 5);
    return *this;
}

// Neither a length nor a terminator is written. ReadString stops at white space, and WriteSpace
// adds nothing in binary, so there the separator has to come from WriteLineEnd or WriteChar.
VeskStream& VeskStream::WriteString(const String& text) {
    if (!text.IsNull())
        WriteText(text.Text(), static_cast<std::size_t>(text.GetLength()));
    return *this;
}

VeskStream& VeskStream::WriteChar(char c) {
    WriteText(&c, 1);
    return *this;
}

VeskStream& VeskStream::WriteVec3(const Vec3& v) {
    return WriteFloat3(v.x, v.y, v.z);
}

VeskStream& VeskStream::WriteFloat3(float x, float y, float z) {
    return WriteFloat(x).WriteSpace().WriteFloat(y).WriteSpace().WriteFloat(z);
}

VeskStream& VeskStream::WriteVec4(const Vec4& v) {
    return WriteFloat3(v.x, v.y, v.z).WriteSpace().WriteFloat(v.w);
}

VeskStream& VeskStream::WriteMatrix34(const Matrix34& m) {
    return WriteVec4(m.row[0]).WriteSpace().WriteVec4(m.row[1]).WriteSpace().WriteVec4(m.row[2]);
}

VeskStream& VeskStream::WriteBytes4(const std::array<std::uint8_t, 4>& bytes) {
    return WriteSeries(bytes, &VeskStream::WriteUChar);
}

VeskStream& VeskStream::WriteULong4(const std::array<std::uint32_t, 4>& values) {
    return WriteSeries(values, &VeskStream::WriteULong);
}

VeskStream& VeskStream::WriteFrameRange(float start, float end) {
    return WriteFloat(start).WriteSpace().WriteFloat(end);
}

VeskStream& VeskStream::WriteImageSequence(const std::array<std::int32_t, 6>& values) {
    return WriteSeries(values, &VeskStream::WriteInt);
}

// The binary form is the four-byte id alone. The text form ends at "]", and the caller adds the
// newline.
VeskStream& VeskStream::WriteHeader(const Header& header) {
    if (IsBinary())
        return WriteLong(header.id);
    WriteChar('[');
    WriteString(header.name);
    return WriteChar(']');
}

VeskStream& VeskStream::WriteLabel(const Label& label) {
    if (IsBinary())
        return WriteLong(label.id);
    WriteString(label.name);
    return WriteChar('=');
}

VeskStream& VeskStream::WriteSpace() {
    if (!IsBinary())
        WriteText(" ", 1);
    return *this;
}

VeskStream& VeskStream::WriteNewline() {
    if (!IsBinary())
        WriteText("\r\n", 2);
    return *this;
}

VeskStream& VeskStream::WriteLineEnd() {
    WriteText("\r\n", 2);
    return *this;
}

// Pixels are hex digits in both encodings. In binary the newlines drop out, so the rows form one
// unbroken block, which ReadBinaryIconRows relies on.
VeskStream& VeskStream::WriteIcon(const IconImage& icon) {
    static const char kHex[] = "0123456789abcdef";
    WriteHeader(Header(kHeaderIcon)).WriteNewline();
    char row[IconImage::kColorRowBytes * 2];
    for (int y = 0; y < IconImage::kSize; ++y) {
        const std::uint8_t* bytes = icon.colors + y * IconImage::kColorRowBytes;
        for (int i = 0; i < IconImage::kColorRowBytes; ++i) {
            // High half first: the byte 0xa5 becomes "a5", the order ParseIconRow expects.
            row[2 * i] = kHex[bytes[i] >> 4];
            row[2 * i + 1] = kHex[bytes[i] & 0x0f];
        }
        WriteText(row, sizeof row);
        WriteNewline();
    }
    return WriteHeader(Header(kHeaderEndIcon)).WriteNewline();
}

// ---- reading

bool VeskStream::ReadBinaryBytes(std::uint8_t* bytes, std::size_t n) {
    if (Read(bytes, n) == n)
        return true;
    // Bytes that did arrive are discarded too, so a four-byte value cut after three reads as 0 and
    // not as a partial number.
    std::memset(bytes, 0, n);
    SetFailed();
    return false;
}

template <typename T> bool VeskStream::ReadBinary(T& value) {
    using Unsigned = std::make_unsigned_t<T>;
    std::uint8_t bytes[sizeof(T)];
    bool complete = ReadBinaryBytes(bytes, sizeof bytes);
    Unsigned bits = 0;
    // Each byte is widened to the value's unsigned type before the shift, so the top byte of a
    // 32-bit value never reaches a sign bit. The bytes 34 12 give 0x1234.
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bits = static_cast<Unsigned>(bits | static_cast<Unsigned>(Unsigned{bytes[i]} << (8 * i)));
    value = static_cast<T>(bits);
    return complete;
}

bool VeskStream::NextWord() {
    // TakeWord is called directly because callers read word_ afterwards, and an override of
    // TakeWordText need not fill it.
    if (TakeWord(word_))
        return true;
    SetFailed();
    return false;
}

bool VeskStream::NextWordText(const char*& text, std::size_t& length) {
    if (TakeWordText(text, length))
        return true;
    SetFailed();
    return false;
}

std::int32_t VeskStream::ReadTextInteger() {
    const char* text = nullptr;
    std::size_t length = 0;
    return NextWordText(text, length) ? ParseDecimalInteger(text, text + length) : 0;
}

// Text is parsed as a 32-bit integer and then cut to the target type without a range check:
// "70000" read into a 16-bit unsigned value gives 4464.
template <typename T> VeskStream& VeskStream::ReadInteger(T& value) {
    if (IsBinary())
        ReadBinary(value);
    else
        value = static_cast<T>(ReadTextInteger());
    return *this;
}

VeskStream& VeskStream::ReadUChar(std::uint8_t& value) {
    return ReadInteger(value);
}

VeskStream& VeskStream::ReadShort(std::int16_t& value) {
    return ReadInteger(value);
}

VeskStream& VeskStream::ReadUShort(std::uint16_t& value) {
    return ReadInteger(value);
}

VeskStream& VeskStream::ReadLong(std::int32_t& value) {
    return ReadInteger(value);
}

VeskStream& VeskStream::ReadULong(std::uint32_t& value) {
    return ReadInteger(value);
}

VeskStream& VeskStream::ReadInt(std::int32_t& value) {
    return ReadLong(value);
}

VeskStream& VeskStream::ReadFloat(float& value) {
    if (IsBinary()) {
        std::uint32_t bits;
        // On a short read ReadBinary still sets the bits, to zero, so the value becomes 0.0f.
        ReadBinary(bits);
        std::memcpy(&value, &bits, sizeof value);
    } else {
        const char* text = nullptr;
        std::size_t length = 0;
        value = NextWordText(text, length) ? ParseDecimalFloat(text, text + length) : 0.0f;
    }
    return *this;
}

VeskStream& VeskStream::ReadBool(bool& value) {
    if (IsBinary()) {
        std::uint8_t byte;
        ReadBinary(byte);
        value = byte != 0;
    } else {
        // The word is tested only after a successful read, since word_ may still hold an earlier
        // one.
        value = NextWord() && IsTrueWord(word_.c_str());
    }
    return *this;
}

VeskStream& VeskStream::ReadString(String& text) {
    text = NextWord() ? word_.c_str() : "";
    return *this;
}

VeskStream& VeskStream::ReadVec3(Vec3& v) {
    return ReadFloat3(v.x, v.y, v.z);
}

VeskStream& VeskStream::ReadFloat3(float& x, float& y, float& z) {
    return ReadFloat(x).ReadFloat(y).ReadFloat(z);
}

VeskStream& VeskStream::ReadVec4(Vec4& v) {
    return ReadFloat3(v.x, v.y, v.z).ReadFloat(v.w);
}

VeskStream& VeskStream::ReadMatrix34(Matrix34& m) {
    return ReadVec4(m.row[0]).ReadVec4(m.row[1]).ReadVec4(m.row[2]);
}

VeskStream& VeskStream::ReadBytes4(std::array<std::uint8_t, 4>& bytes) {
    // Binary bytes come in one read, so a short read zeroes all four; in text only the missing
    // ones become 0.
    if (IsBinary()) {
        ReadBinaryBytes(bytes.data(), bytes.size());
        return *this;
    }
    for (std::uint8_t& byte : bytes)
        ReadUChar(byte);
    return *this;
}

VeskStream& VeskStream::ReadULong4(std::array<std::uint32_t, 4>& values) {
    for (std::uint32_t& value : values)
        ReadULong(value);
    return *this;
}

VeskStream& VeskStream::ReadFrameRange(float& start, float& end) {
    return ReadFloat(start).ReadFloat(end);
}

VeskStream& VeskStream::ReadImageSequence(std::array<std::int32_t, 6>& values) {
    for (std::int32_t& value : values)
        ReadInt(value);
    return *this;
}

VeskStream& VeskStream::ReadHeader(Header& header) {
    if (IsBinary()) {
        // A short read leaves 0 in the id, which is replaced so that a missing header is not
        // mistaken for a keyword numbered 0.
        if (!ReadBinary(header.id))
            header.id = -1;
        HeaderName(header.id, header.name);
        return *this;
    }
    String text;
    if (!ReadUntil(text, ']')) {
        SetFailed();
        header.name = "";
        header.id = -1;
        return *this;
    }
    // ReadUntil consumed the "]" but the text still starts with "[", which is dropped here:
    // "[ICON" gives "ICON". The stream must therefore stand exactly on the bracket. An unknown
    // name is kept and does not set the failed flag.
    header.name = text.Right(text.GetLength() - 1);
    header.id = HeaderId(header.name);
    return *this;
}

VeskStream& VeskStream::ReadLabel(Label& label) {
    if (IsBinary()) {
        if (!ReadBinary(label.id))
            label.id = -1;
        LabelName(label.id, label.name);
        return *this;
    }
    // Everything before the "=" becomes the name, so the stream must stand at the label's first
    // character.
    if (!ReadUntil(label.name, '=')) {
        SetFailed();
        label.name = "";
        label.id = -1;
        return *this;
    }
    label.id = LabelId(label.name);
    return *this;
}

VeskStream& VeskStream::ReadIcon(IconImage& icon) {
    // Cleared first because the row parsers skip whatever is absent or malformed, and those pixels
    // must end up black.
    std::memset(icon.colors, 0, sizeof icon.colors);
    if (!(IsBinary() ? ReadBinaryIconRows(icon) : ReadIconRows(icon)))
        SetFailed();
    // Runs after a failed read as well, so the mask matches whatever colours were obtained.
    icon.BuildMask();
    return *this;
}

bool VeskStream::ReadIconRows(IconImage& icon) {
    MemoryStream line;
    for (int y = 0; y < IconImage::kSize; ++y) {
        if (!GetLine(line))
            return false;
        // A section with too few rows is accepted. The line that ends it has been consumed by
        // then, whereas after a full set of rows the closing header is still unread.
        if (line.HasLabel() || line.AtHeader())
            return true;
        ParseIconRow(line.Data(), line.Size(), icon.colors + y * IconImage::kColorRowBytes);
    }
    return true;
}

bool VeskStream::ReadBinaryIconRows(IconImage& icon) {
    constexpr std::size_t kRowText = IconImage::kColorRowBytes * 2;
    char text[kRowText * IconImage::kSize];
    std::size_t got = Read(text, sizeof text);
    for (int y = 0; y < IconImage::kSize; ++y) {
        std::size_t first = static_cast<std::size_t>(y) * kRowText;
        if (first >= got)
            break;
        // The last row reached may be cut short; its whole pixels are still kept, though the
        // function then reports failure.
        std::size_t length = got - first < kRowText ? got - first : kRowText;
        ParseIconRow(text + first, length, icon.colors + y * IconImage::kColorRowBytes);
    }
    return got == sizeof text;
}

// ---- searching

bool VeskStream::SeekKeyword(std::int32_t id) {
    MemoryStream line;
    while (GetLine(line)) {
        if (line.HasLabel()) {
            Label label;
            // The keyword is parsed from the line's own stream, so a failed parse does not set the
            // failed flag of this one.
            line.ReadLabel(label);
            if (label.id == id)
                return true;
        } else if (line.AtHeader()) {
            Header header;
            line.ReadHeader(header);
            if (header.id == id)
                return true;
        }
    }
    return false;
}

bool VeskStream::SkipToEnd(const Header& header) {
    if (IsBinary())
        return false;
    // For the header "ICON" this looks for "ENDICON". Nesting is not counted: the first matching
    // end header stops the search.
    std::string wanted = std::string("END") + header.name.CStr();
    std::int64_t start = Tell();
    MemoryStream line;
    while (GetLine(line)) {
        if (!line.HasLabel() && line.AtHeader() &&
            CompareNoCase(HeaderLineName(line).c_str(), wanted.c_str()) == 0)
            return true;
    }
    Seek(start, kFromStart);
    return false;
}

bool VeskStream::NoLineLeftThat(bool (*stops)(const MemoryStream& line)) {
    if (IsBinary())
        return false;
    const std::int64_t start = Tell();
    MemoryStream line;
    bool none = true;
    // `none` is tested before GetLine, so reading stops at the first line picked; otherwise the
    // scan runs to the end of the data.
    while (none && GetLine(line))
        none = !stops(line);
    Seek(start, kFromStart);
    return none;
}

bool VeskStream::OnlyValuesLeft() {
    return NoLineLeftThat(
        [](const MemoryStream& line) { return line.HasLabel() || line.AtHeader(); });
}

bool VeskStream::NoHeaderLeft() {
    return NoLineLeftThat(
        [](const MemoryStream& line) { return !line.HasLabel() && line.AtHeader(); });
}

// ---- loading progress

void VeskStream::BeginLoadingProgress(const String& fileName, std::int64_t length) {
    // Stored before the early return, because GetLength must work even when no display is started.
    length_ = length;
    progressThreshold_ = length + 1;
    if (length == 0 || progressBegun_ || !Host().HasMainFrame() || Host().IsProgressActive())
        return;
    std::string text = "Loading [";
    text += fileName.CStr();
    text += "]";
    Host().BeginProgress(text, 0, kProgressUpper);
    progressBegun_ = true;
    progressStepsTaken_ = 0;
    // A file of 1000 bytes steps every 50 bytes. Below 20 bytes the distance is 0, and each
    // StepProgress call advances until the steps run out.
    progressStep_ = length / kProgressSteps;
    progressThreshold_ = progressStep_;
}

void VeskStream::StepProgress() {
    // Each call takes one step at most, so after a long jump the display catches up over the
    // following calls. The cap matters because the division rounds down: 1050 bytes give steps of
    // 52, and a 21st threshold would not be far off for longer remainders.
    if (!progressBegun_ || progressStepsTaken_ >= kProgressSteps || Tell() < progressThreshold_)
        return;
    Host().StepProgress();
    ++progressStepsTaken_;
    progressThreshold_ += progressStep_;
}
