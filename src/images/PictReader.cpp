// Reading version 2 QuickDraw pictures into image records. Line buffers are sized from the
// pixmap's own row bytes, rows receive at most the image's width, pixmap lines outside the
// picture are read and dropped, and colour tables fill at most the 256 palette entries.
#include "images/Pict.h"

#include "foundation/FileAccess.h"
#include "foundation/Interrupts.h"
#include "images/ImageBlock.h"
#include "images/ImageBuffer.h"
#include "images/ImageLoadCodes.h"
#include "images/ImageSource.h"
#include "images/PackedRow.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr std::int64_t kShortestPicture = 522;
constexpr std::int64_t kFrameOffset = 514;
constexpr std::int64_t kOpcodesOffset = 522;
constexpr std::uint32_t kVersion2Opcodes = 0x001102FF;
constexpr std::uint16_t kHeaderOpcode = 0x0C00;
// Reserved opcodes from this one on carry no data; from the next bound on, a 32-bit length.
constexpr std::uint16_t kFirstReservedOpcode = 0x8000;
constexpr std::uint16_t kFirstLongReservedOpcode = 0x8100;
constexpr std::uint16_t kExtendedHeaderVersion = 0xFFFE;
constexpr int kScreenResolution = 72;
constexpr std::uint32_t kWhite = 0x00FFFFFF;
// Packed lines of more row bytes than this carry a 16-bit byte count, shorter ones one byte.
constexpr int kLongestShortCountRow = 250;
// The most bytes one packet of a packed line stands for.
constexpr int kLongestPictPacket = 128;

// How much data an opcode carries, by its number.
enum class OpcodeClass : std::uint8_t { Interpreted, Data0, Data4, Data8, Data12, Db2, Db4 };

struct OpcodeRange {
    int first;
    int last;
    OpcodeClass kind;
};

constexpr OpcodeRange kOpcodeRanges[] = {
    {0x17, 0x19, OpcodeClass::Data0}, {0x24, 0x27, OpcodeClass::Db2},
    {0x2C, 0x2F, OpcodeClass::Db2},   {0x35, 0x37, OpcodeClass::Data8},
    {0x3D, 0x3F, OpcodeClass::Data0}, {0x45, 0x47, OpcodeClass::Data8},
    {0x4D, 0x4F, OpcodeClass::Data0}, {0x55, 0x57, OpcodeClass::Data8},
    {0x5D, 0x5F, OpcodeClass::Data0}, {0x65, 0x67, OpcodeClass::Data12},
    {0x6D, 0x6F, OpcodeClass::Data4}, {0x7D, 0x7F, OpcodeClass::Data0},
    {0x8D, 0x8F, OpcodeClass::Data0}, {0x92, 0x97, OpcodeClass::Db2},
    {0x9B, 0x9F, OpcodeClass::Db2},   {0xA2, 0xAF, OpcodeClass::Db2},
    {0xB0, 0xCF, OpcodeClass::Data0}, {0xD0, 0xFE, OpcodeClass::Db4},
};

constexpr std::array<OpcodeClass, 256> MakeOpcodeTable() {
    std::array<OpcodeClass, 256> table{};
    table.fill(OpcodeClass::Interpreted);
    for (const OpcodeRange& range : kOpcodeRanges)
        for (int op = range.first; op <= range.last; ++op)
            table[op] = range.kind;
    return table;
}

constexpr std::array<OpcodeClass, 256> kOpcodeTable = MakeOpcodeTable();

// The data bytes of the interpreted opcodes that carry a fixed amount.
int FixedInterpretedBytes(int op) {
    switch (op) {
    case 0x04:
    case 0x11:
        return 1;
    case 0x03:
    case 0x05:
    case 0x08:
    case 0x0D:
    case 0x15:
    case 0x16:
    case 0x23:
    case 0xA0:
        return 2;
    case 0x06:
    case 0x07:
    case 0x0B:
    case 0x0C:
    case 0x0E:
    case 0x0F:
    case 0x21:
        return 4;
    case 0x1A:
    case 0x1D:
    case 0x1F:
    case 0x22:
        return 6;
    case 0x02:
    case 0x09:
    case 0x0A:
    case 0x10:
    case 0x20:
        return 8;
    default:
        break;
    }
    if (op >= 0x68 && op <= 0x6C)
        return 4;
    if ((op >= 0x30 && op <= 0x34) || (op >= 0x40 && op <= 0x44) || (op >= 0x50 && op <= 0x54))
        return 8;
    if (op >= 0x60 && op <= 0x64)
        return 12;
    return 0;
}

struct PictRect {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

struct PictPixMap {
    int rowBytes = 0;
    bool isPixMap = false;
    PictRect bounds;
    int packType = 0;
    int pixelSize = 1;
    int componentCount = 1;
};

// UnpackRow over 16-bit units: a header h >= 0 is followed by h + 1 literal units, h < 0 by one
// unit repeated 1 - h times; -128 does nothing. True (the error flag) when the source runs out
// or a packet would pass the end of the destination.
bool UnpackWordRow(const std::uint8_t* source, std::uint8_t* destination,
                   std::ptrdiff_t sourceBytes, std::ptrdiff_t destinationBytes) {
    while (destinationBytes > 0) {
        if (--sourceBytes < 0)
            return true;
        int h = static_cast<std::int8_t>(*source++);
        if (h == -128)
            continue;
        std::ptrdiff_t units = h >= 0 ? h + 1 : 1 - h;
        std::ptrdiff_t consumed = h >= 0 ? 2 * units : 2;
        if (consumed > sourceBytes || 2 * units > destinationBytes)
            return true;
        if (h >= 0) {
            std::memcpy(destination, source, 2 * units);
        } else {
            for (std::ptrdiff_t i = 0; i < units; ++i)
                std::memcpy(destination + 2 * i, source, 2);
        }
        source += consumed;
        sourceBytes -= consumed;
        destination += 2 * units;
        destinationBytes -= 2 * units;
    }
    return false;
}

int Signed16(std::uint16_t value) {
    return static_cast<std::int16_t>(value);
}

class PictReader {
public:
    PictReader(ImageSource& in, ImageBuffer& image) : in_(in), image_(image) {}

    int Read(unsigned loadFlags);

private:
    bool ReadFrame();
    bool ExecuteOpcode(std::uint16_t op);
    bool ExecuteInterpreted(int op);
    bool ReadRect(PictRect& rect);
    bool ReadPixMap(PictPixMap& pixMap);
    bool ReadColorTable(std::uint8_t* palette);
    bool ReadCountedBytes(int prefixBytes);
    bool SkipPixPattern();
    bool SkipPolygon();
    bool SkipRegion();
    bool ReadRgbColor();
    bool SkipBytes(std::uint64_t count);

    bool ReadIndexedBits(bool packed);
    bool ReadDirectBits();
    bool PrepareRows(int channels, int lines, std::uint64_t leastBytesPerLine);
    bool ReadPackedLine(int rowBytes, std::uint8_t* line, std::size_t lineBytes, bool words);
    bool FinishPicture();

    ImageSource& in_;
    ImageBuffer& image_;
    std::int64_t fileSize_ = 0;
    std::uint32_t background_ = kWhite;
    bool ended_ = false;
    ImageBlock packed_{65536};
};

bool PictReader::SkipBytes(std::uint64_t count) {
    // A length beyond the file ends the picture here instead of reading to the end.
    if (count > std::uint64_t(fileSize_))
        return false;
    return in_.Skip(std::size_t(count));
}

bool PictReader::ReadRect(PictRect& rect) {
    std::uint8_t bytes[8];
    if (!in_.Read(bytes, sizeof bytes))
        return false;
    rect.top = Signed16(BigEndianAt16(bytes));
    rect.left = Signed16(BigEndianAt16(bytes + 2));
    rect.bottom = Signed16(BigEndianAt16(bytes + 4));
    rect.right = Signed16(BigEndianAt16(bytes + 6));
    return true;
}

bool PictReader::ReadFrame() {
    // The frame, the version opcodes, the header opcode and its version and resolutions.
    std::uint8_t bytes[26];
    if (!in_.Seek(kFrameOffset) || !in_.Read(bytes, sizeof bytes))
        return false;
    std::int64_t top = Signed16(BigEndianAt16(bytes));
    std::int64_t left = Signed16(BigEndianAt16(bytes + 2));
    std::int64_t bottom = Signed16(BigEndianAt16(bytes + 4));
    std::int64_t right = Signed16(BigEndianAt16(bytes + 6));
    // Only the extended header carries resolutions; others, and a resolution that is not
    // positive, leave the frame at screen resolution.
    std::int64_t horizontal = kScreenResolution;
    std::int64_t vertical = kScreenResolution;
    if (BigEndianAt16(bytes + 12) == kHeaderOpcode &&
        BigEndianAt16(bytes + 14) == kExtendedHeaderVersion) {
        int h = Signed16(BigEndianAt16(bytes + 18));
        int v = Signed16(BigEndianAt16(bytes + 22));
        if (h > 0)
            horizontal = h;
        if (v > 0)
            vertical = v;
    }
    std::int64_t width =
        right * horizontal / kScreenResolution - left * horizontal / kScreenResolution;
    std::int64_t height =
        bottom * vertical / kScreenResolution - top * vertical / kScreenResolution;
    if (!IsImageSizeAcceptable(width, height, 1))
        return false;
    image_.width = static_cast<std::int16_t>(width);
    image_.height = static_cast<std::int16_t>(height);
    return true;
}

int PictReader::Read(unsigned loadFlags) {
    fileSize_ = in_.Size();
    if (fileSize_ < kShortestPicture || !ReadFrame())
        return kImageLoadBadFile;
    if (loadFlags & kLoadSizeOnly)
        return kImageLoadOk;
    if (!packed_ || !in_.Seek(kOpcodesOffset))
        return kImageLoadBadFile;

    while (!ended_) {
        std::uint16_t op;
        if ((in_.Position() & 1) && !in_.Skip(1))
            break;
        if (!in_.ReadBig16(op) || !ExecuteOpcode(op))
            break;
    }
    if (!ended_ || !FinishPicture())
        return kImageLoadBadFile;
    if (loadFlags & kLoadMetadata)
        image_.backgroundColor = background_;
    return kImageLoadOk;
}

bool PictReader::ExecuteOpcode(std::uint16_t op) {
    if (op == kHeaderOpcode)
        return SkipBytes(24);
    if (op >= kFirstLongReservedOpcode) {
        std::uint32_t length;
        return in_.ReadBig32(length) && SkipBytes(length);
    }
    if (op >= kFirstReservedOpcode)
        return true;
    if (op >= 0x0100)
        return SkipBytes(std::uint64_t(op >> 8) * 2);

    switch (kOpcodeTable[op]) {
    case OpcodeClass::Interpreted:
        return ExecuteInterpreted(op);
    case OpcodeClass::Data0:
        return true;
    case OpcodeClass::Data4:
        return SkipBytes(4);
    case OpcodeClass::Data8:
        return SkipBytes(8);
    case OpcodeClass::Data12:
        return SkipBytes(12);
    case OpcodeClass::Db2: {
        std::uint16_t length;
        return in_.ReadBig16(length) && SkipBytes(length);
    }
    case OpcodeClass::Db4: {
        std::uint32_t length;
        return in_.ReadBig32(length) && SkipBytes(length);
    }
    }
    return false;
}

bool PictReader::ExecuteInterpreted(int op) {
    switch (op) {
    case 0x01:
    case 0x80:
    case 0x81:
    case 0x82:
    case 0x83:
    case 0x84:
        return SkipRegion();
    case 0x12:
    case 0x13:
    case 0x14:
        return SkipPixPattern();
    case 0x1B:
        return ReadRgbColor();
    case 0x28:
        return ReadCountedBytes(4);
    case 0x29:
    case 0x2A:
        return ReadCountedBytes(1);
    case 0x2B:
        return ReadCountedBytes(2);
    case 0x70:
    case 0x71:
    case 0x72:
    case 0x73:
    case 0x74:
        return SkipPolygon();
    case 0x90:
    case 0x98:
        return ReadIndexedBits(op == 0x98);
    case 0x9A:
        return ReadDirectBits();
    case 0xA1: {
        std::uint16_t length;
        return SkipBytes(2) && in_.ReadBig16(length) && SkipBytes(length);
    }
    case 0xFF:
        ended_ = true;
        return true;
    default:
        return SkipBytes(FixedInterpretedBytes(op));
    }
}

// Text opcodes: some bytes, then a count byte and that many characters.
bool PictReader::ReadCountedBytes(int prefixBytes) {
    std::uint8_t count;
    return SkipBytes(prefixBytes) && in_.ReadByte(count) && SkipBytes(count);
}

bool PictReader::ReadRgbColor() {
    std::uint16_t red, green, blue;
    if (!in_.ReadBig16(red) || !in_.ReadBig16(green) || !in_.ReadBig16(blue))
        return false;
    // The high byte of each 16-bit component.
    background_ =
        std::uint32_t(red >> 8) | std::uint32_t(green >> 8) << 8 | std::uint32_t(blue >> 8) << 16;
    return true;
}

bool PictReader::SkipPolygon() {
    std::uint16_t size;
    if (!in_.ReadBig16(size) || !SkipBytes(8))
        return false;
    return size < 10 || SkipBytes(4 * ((size - 10) / 4));
}

bool PictReader::SkipRegion() {
    // The scan-line words fill the rest of the region's size, up to its end marker.
    std::uint16_t size;
    if (!in_.ReadBig16(size) || !SkipBytes(8))
        return false;
    return size < 10 || SkipBytes(size - 10);
}

bool PictReader::ReadPixMap(PictPixMap& pixMap) {
    std::uint16_t rowBytes;
    if (!in_.ReadBig16(rowBytes) || !ReadRect(pixMap.bounds))
        return false;
    pixMap.isPixMap = rowBytes & 0x8000;
    pixMap.rowBytes = rowBytes & 0x1FFF;
    if (!pixMap.isPixMap) {
        pixMap.pixelSize = 1;
        pixMap.componentCount = 1;
        return true;
    }
    std::uint8_t bytes[36];
    if (!in_.Read(bytes, sizeof bytes))
        return false;
    pixMap.packType = BigEndianAt16(bytes + 2);
    pixMap.pixelSize = BigEndianAt16(bytes + 18);
    pixMap.componentCount = BigEndianAt16(bytes + 20);
    return true;
}

// Entries go to the palette (when given) in file order, the first 256 of them; the rest are read
// and dropped.
bool PictReader::ReadColorTable(std::uint8_t* palette) {
    std::uint16_t size;
    if (!SkipBytes(6) || !in_.ReadBig16(size))
        return false;
    int entries = size + 1;
    for (int i = 0; i < entries; ++i) {
        std::uint8_t entry[8];
        if (!in_.Read(entry, sizeof entry))
            return false;
        if (palette && i < kPaletteEntries)
            for (int c = 0; c < 3; ++c)
                palette[3 * i + c] = entry[2 + 2 * c];
    }
    return true;
}

bool PictReader::SkipPixPattern() {
    std::uint16_t type;
    if (!in_.ReadBig16(type))
        return false;
    if (type == 2)
        return SkipBytes(8 + 6);
    PictPixMap pixMap;
    if (!SkipBytes(8) || !ReadPixMap(pixMap) || (pixMap.isPixMap && !ReadColorTable(nullptr)))
        return false;
    bool longCounts = pixMap.rowBytes > kLongestShortCountRow;
    for (int line = pixMap.bounds.top; line < pixMap.bounds.bottom; ++line) {
        std::uint16_t count = 0;
        std::uint8_t shortCount;
        if (longCounts ? !in_.ReadBig16(count) : !in_.ReadByte(shortCount))
            return false;
        if (!SkipBytes(longCounts ? count : shortCount))
            return false;
    }
    return true;
}

// A row table for `channels`: kept when an earlier pixmap made one of the same channels, so that
// pictures stored in bands fill one image. False when the file cannot hold the pixmap's lines,
// when it is too short for every line of the picture packed as tightly as packing goes (lines
// no pixmap covers are filled with zeros, and that must not turn a small file into a large
// image), or when memory runs out.
bool PictReader::PrepareRows(int channels, int lines, std::uint64_t leastBytesPerLine) {
    std::uint64_t left = std::uint64_t(std::max<std::int64_t>(fileSize_ - in_.Position(), 0));
    if (std::uint64_t(std::max(lines, 0)) * leastBytesPerLine > left)
        return false;
    // The tightest packing: two bytes for 128 index or component bytes (three components at
    // least), three bytes for 128 pixels of a 16-bit line, which packs by words.
    bool words = channels == 2;
    std::uint64_t units = std::uint64_t(image_.width) * (words ? 1 : std::min(channels, 3));
    std::uint64_t packedLine =
        1 + (words ? 3 : 2) * ((units + kLongestPictPacket - 1) / kLongestPictPacket);
    if (std::uint64_t(image_.height) * packedLine > std::uint64_t(fileSize_ - kOpcodesOffset))
        return false;
    if (!IsImageSizeAcceptable(image_.width, image_.height, channels))
        return false;
    if (image_.rows && image_.channels == channels)
        return true;
    image_.FreeRows();
    image_.channels = static_cast<std::uint8_t>(channels);
    return image_.AllocateRowTable();
}

// A packed line: its byte count, then that many bytes unpacked into `lineBytes` bytes.
bool PictReader::ReadPackedLine(int rowBytes, std::uint8_t* line, std::size_t lineBytes,
                                bool words) {
    std::uint16_t count = 0;
    std::uint8_t shortCount;
    if (rowBytes > kLongestShortCountRow) {
        if (!in_.ReadBig16(count))
            return false;
    } else {
        if (!in_.ReadByte(shortCount))
            return false;
        count = shortCount;
    }
    if (!in_.Read(packed_.Bytes(), count))
        return false;
    const std::uint8_t* source = packed_.Bytes();
    std::ptrdiff_t length = static_cast<std::ptrdiff_t>(lineBytes);
    if (words)
        return !UnpackWordRow(source, line, count, length);
    return !UnpackRow(source, line, count, length);
}

bool PictReader::ReadIndexedBits(bool packed) {
    PictPixMap pixMap;
    if (!ReadPixMap(pixMap) || !pixMap.isPixMap || pixMap.pixelSize != 8)
        return false;
    if (image_.channels != 1)
        image_.FreeRows();
    if (!image_.AllocatePalette() || !ReadColorTable(image_.palette) || !SkipBytes(8 + 8 + 2))
        return false;
    const PictRect& bounds = pixMap.bounds;
    int rowBytes = pixMap.rowBytes;
    if (!PrepareRows(1, bounds.bottom - bounds.top, packed ? 1 : rowBytes))
        return false;

    // Index bytes past the row bytes, up to the image's width, stay 0.
    ImageBlock line(std::max<std::size_t>(rowBytes, image_.width));
    if (!line)
        return false;
    for (int y = bounds.top; y < bounds.bottom; ++y) {
        if (PollUserAbort())
            return false;
        bool read = packed ? ReadPackedLine(rowBytes, line.Bytes(), rowBytes, false)
                           : in_.Read(line.Bytes(), rowBytes);
        if (!read)
            return false;
        if (y >= 0 && y < image_.height && !image_.StoreRow(y, 0, line.Bytes()))
            return false;
    }
    return true;
}

bool PictReader::ReadDirectBits() {
    PictPixMap pixMap;
    PictRect destination;
    if (!SkipBytes(4) || !ReadPixMap(pixMap) || !SkipBytes(8) || !ReadRect(destination) ||
        !SkipBytes(2))
        return false;
    int pixelSize = pixMap.pixelSize;
    int packType = pixMap.packType;
    int rowBytes = pixMap.rowBytes;
    int pixMapWidth = std::max(pixMap.bounds.right - pixMap.bounds.left, 0);
    bool unpacked = packType == 1 || packType == 2;
    // 32-bit pixels stored one after another (pack types 1 and 2) are not taken; packed 32-bit
    // lines hold one plane per component, three without alpha or four with it.
    if (!pixMap.isPixMap || (pixelSize != 16 && pixelSize != 32) ||
        (pixelSize == 32 &&
         (unpacked || (pixMap.componentCount != 3 && pixMap.componentCount != 4))))
        return false;
    int channels = pixelSize / 8;
    std::size_t planarBytes = std::size_t(pixMap.componentCount) * pixMapWidth;
    std::size_t unpackedBytes = pixelSize == 32 ? planarBytes : std::size_t(rowBytes);
    std::size_t rawBytes = packType == 2 && rowBytes >= 8 ? rowBytes * 3 / 4 : rowBytes;
    if (!PrepareRows(channels, destination.bottom - destination.top, unpacked ? rawBytes : 1))
        return false;

    ImageBlock line(std::max<std::size_t>({std::size_t(rowBytes), planarBytes, 1}));
    ImageBlock planes(std::size_t(channels) * image_.width);
    if (!line || !planes)
        return false;
    std::uint8_t* bytes = line.Bytes();
    int width = image_.width;
    for (int y = destination.top; y < destination.bottom; ++y) {
        if (PollUserAbort())
            return false;
        if (unpacked) {
            if (!in_.Read(bytes, rawBytes))
                return false;
            if (rawBytes != std::size_t(rowBytes)) {
                // Three bytes per pixel become four, a 0 byte in front of each.
                for (std::size_t i = rawBytes / 3; i-- > 0;) {
                    std::memmove(bytes + 4 * i + 1, bytes + 3 * i, 3);
                    bytes[4 * i] = 0;
                }
            }
        } else if (!ReadPackedLine(rowBytes, bytes, unpackedBytes,
                                   pixelSize == 16 && (packType == 3 || packType == 0))) {
            return false;
        }
        if (y < 0 || y >= image_.height)
            continue;
        std::memset(planes.Bytes(), 0, std::size_t(channels) * width);
        std::uint8_t* out = planes.Bytes();
        if (pixelSize == 16) {
            int pixels = std::min(width, rowBytes / 2);
            for (int x = 0; x < pixels; ++x) {
                out[x] = bytes[2 * x + 1];
                out[width + x] = bytes[2 * x];
            }
        } else {
            // Component planes alpha, red, green, blue (or red, green, blue, fully opaque).
            int pixels = std::min(width, pixMapWidth);
            const std::uint8_t* red = bytes + (pixMap.componentCount == 4 ? pixMapWidth : 0);
            for (int c = 0; c < 3; ++c)
                std::memcpy(out + std::size_t(c) * width, red + std::size_t(c) * pixMapWidth,
                            pixels);
            if (pixMap.componentCount == 4)
                std::memcpy(out + 3 * std::size_t(width), bytes, pixels);
            else
                std::memset(out + 3 * std::size_t(width), 0xFF, pixels);
        }
        if (!image_.StoreLine(y, out))
            return false;
    }
    return true;
}

// Lines that no pixmap covered hold zeros, then the rows are corrected and packed.
bool PictReader::FinishPicture() {
    if (!image_.rows)
        return true;
    ImageBlock zeros(std::size_t(image_.width));
    if (!zeros)
        return false;
    for (int y = 0; y < image_.height; ++y)
        for (int c = 0; c < image_.channels; ++c)
            if (!image_.Row(y, c) && !image_.StoreRow(y, c, zeros.Bytes()))
                return false;
    return image_.FinishRows(false);
}

} // namespace

bool IsPictFile(int handle) {
    std::uint8_t bytes[4];
    return SeekFileHandle(handle, kOpcodesOffset, kSeekStart) == kOpcodesOffset &&
           ReadFileHandle(handle, bytes, sizeof bytes) == 4 &&
           BigEndianAt32(bytes) == kVersion2Opcodes;
}

int ReadPictFile(int handle, ImageBuffer& image, unsigned loadFlags) {
    ImageSource in(handle);
    return ReadPictFile(in, image, loadFlags);
}

int ReadPictFile(ImageSource& in, ImageBuffer& image, unsigned loadFlags) {
    // Rows of an earlier size must go before the frame changes the size.
    image.FreePixels();
    PictReader reader(in, image);
    int result = reader.Read(loadFlags);
    if (result != kImageLoadOk)
        image.FreePixels();
    return result;
}
