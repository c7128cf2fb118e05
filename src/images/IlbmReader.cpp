// Reading IFF ILBM files into image records. Chunk sizes are held to their group, the body is
// checked against the bytes the image needs before rows are allocated, and the read buffer holds
// the longest packed plane row whatever the width. Hold-and-modify pictures become red, green
// and blue rows.
#include "images/Ilbm.h"

#include "foundation/FileAccess.h"
#include "foundation/Interrupts.h"
#include "images/BitPlanes.h"
#include "images/ImageBlock.h"
#include "images/ImageBuffer.h"
#include "images/ImageLoadCodes.h"
#include "images/ImageSource.h"
#include "images/PackedRow.h"

#include <algorithm>
#include <cstring>

namespace {

// Packs the first character into the high byte, so that FORM is 0x464F524D and compares directly
// with a big-endian read. ASCII names leave the top bit clear, which keeps these identifiers
// positive as signed numbers.
constexpr std::uint32_t MakeId(const char (&name)[5]) {
    return std::uint32_t(std::uint8_t(name[0])) << 24 | std::uint32_t(std::uint8_t(name[1])) << 16 |
           std::uint32_t(std::uint8_t(name[2])) << 8 | std::uint8_t(name[3]);
}

constexpr std::uint32_t kForm = MakeId("FORM");
constexpr std::uint32_t kList = MakeId("LIST");
constexpr std::uint32_t kProp = MakeId("PROP");
constexpr std::uint32_t kCat = MakeId("CAT ");
constexpr std::uint32_t kIlbm = MakeId("ILBM");
constexpr std::uint32_t kBmhd = MakeId("BMHD");
constexpr std::uint32_t kCmap = MakeId("CMAP");
constexpr std::uint32_t kCamg = MakeId("CAMG");
constexpr std::uint32_t kBody = MakeId("BODY");

// Status values of the group reader; 0 goes on, a chunk identifier is positive.
enum IffStatus : std::int64_t {
    kIffGoOn = 0,
    kIffEndOfGroup = -1,
    // Ends a form early with success: the size was all that was wanted, or the body is complete.
    // ReadIlbmForm turns it into kIffGoOn, so that a CAT around the form moves on to its next
    // member.
    kIffDone = -2,
    kIffFileError = -3,
    kIffNotIff = -4,
    kIffClientError = -6,
    kIffBadForm = -7,
    kIffShortChunk = -8,
    kIffBadIff = -9,
    kIffNoMemory = -10,
    kIffAborted = -11,
};

constexpr std::size_t kBitmapHeaderSize = 20;
constexpr std::size_t kLeastReadBuffer = 512;
constexpr int kLongestPacket = 128;
constexpr std::uint32_t kHoldAndModify = 0x800; // display-mode bit of the CAMG chunk

bool IsGroupId(std::uint32_t id) {
    return id == kForm || id == kList || id == kProp || id == kCat;
}

// One open group: the chunks between its first header and its end, and the chunk read last.
struct IffGroup {
    const IffGroup* parent = nullptr;
    std::int64_t nextHeader = 0;
    std::int64_t end = 0;
    std::uint32_t subtype = 0;
    std::uint32_t chunkId = 0;
    std::int64_t chunkStart = 0;
    std::int64_t chunkSize = 0;
    // Counts from chunkStart, a group's subtype included. Only ReadBytes advances it, so after
    // each successful read the source stands at chunkStart + bytesRead.
    std::int64_t bytesRead = 0;

    std::int64_t BytesLeftInChunk() const { return chunkSize - bytesRead; }
};

struct BitmapHeader {
    int width;
    int height;
    int planes;
    int compression;
    int transparentColor;
};

// A hold-and-modify line: each pixel takes a palette entry (control bits 0) or keeps the
// previous pixel's colour and replaces the high bits of its blue (1), red (2) or green (3),
// leaving the low bits as they were. Every line starts from black.
class HoldAndModifyLine {
public:
    HoldAndModifyLine(int planes, const std::uint8_t* palette)
        : dataBits_(planes - 2), palette_(palette) {}

    void Decode(const BitPlanes& planes, int width, std::uint8_t* red, std::uint8_t* green,
                std::uint8_t* blue) const {
        const unsigned dataMask = (1u << dataBits_) - 1;
        const unsigned keptBits = (1u << (8 - dataBits_)) - 1;
        std::uint8_t colour[3] = {0, 0, 0};
        for (int x = 0; x < width; ++x) {
            const std::uint32_t value = planes.GetPixel(x, 0);
            const unsigned data = value & dataMask;
            const unsigned control = (value >> dataBits_) & 3;
            if (control == 0) {
                std::memcpy(colour, palette_ + 3 * data, 3);
            } else {
                constexpr int kComponentOfControl[4] = {0, 2, 0, 1};
                std::uint8_t& component = colour[kComponentOfControl[control]];
                // With 6 planes there are 4 data bits, and the value 0x2A has control 2 and data
                // 10: red keeps its low four bits and takes 10 as its high four, so 0x37 becomes
                // 0xA7.
                component =
                    static_cast<std::uint8_t>(data << (8 - dataBits_) | (component & keptBits));
            }
            red[x] = colour[0];
            green[x] = colour[1];
            blue[x] = colour[2];
        }
    }

private:
    int dataBits_;
    const std::uint8_t* palette_;
};

// At least one data bit must remain beside the two control bits. 8 planes leave 6 data bits, so a
// palette index stays at 63 or below, inside the 256 entries.
bool IsHoldAndModifyDepth(int planes) {
    return planes >= 3 && planes <= 8;
}

// Walks the file's groups: ReadIffFile takes the top chunk, ReadIffCat goes through the members of
// a CAT, and ReadIlbmForm hands the chunks of an ILBM form to their readers. Each step answers a
// status; kIffGoOn asks the loop for the next chunk and any other value ends it. BMHD has to come
// before BODY, and CMAP and CAMG take effect only ahead of BODY, because the form ends there. When
// a CAT holds several ILBM forms, a later one replaces the rows of an earlier one.
class IlbmReader {
public:
    IlbmReader(ImageSource& in, ImageBuffer& image, unsigned loadFlags)
        : in_(in), image_(image), loadFlags_(loadFlags) {}

    int Read();

private:
    std::int64_t ReadIffFile();
    std::int64_t ReadIffCat(const IffGroup& parent);
    std::int64_t ReadIlbmForm(const IffGroup& parent);
    std::int64_t ReadBitmapHeader(IffGroup& form);
    std::int64_t ReadIlbmColorMap(IffGroup& form);
    std::int64_t ReadIlbmBody(IffGroup& form);

    std::int64_t GetChunkHeader(IffGroup& group);
    std::int64_t ReadBytes(IffGroup& group, void* destination, std::int64_t count);
    static IffGroup OpenGroup(const IffGroup& parent);

    ImageSource& in_;
    ImageBuffer& image_;
    unsigned loadFlags_;
    BitmapHeader header_{};
    bool headerSeen_ = false;
    int paletteEntries_ = 0;
    std::uint32_t displayModes_ = 0;
};

std::int64_t IlbmReader::GetChunkHeader(IffGroup& group) {
    group.chunkId = 0;
    std::int64_t at = group.nextHeader;
    if (at >= group.end)
        return kIffEndOfGroup;
    std::uint32_t id, size;
    if (group.end - at < 8 || !in_.Seek(at) || !in_.ReadBig32(id) || !in_.ReadBig32(size))
        return kIffBadIff;
    if (!group.parent && id != kForm && id != kList && id != kCat)
        return kIffNotIff;
    std::int64_t left = group.end - (at + 8);
    // A zero identifier, or one with its top bit set, would be taken for a status by the callers,
    // and a size past the group's end would let reads run into whatever follows the group.
    if (std::int32_t(id) <= 0 || std::int32_t(size) < 0 || std::int64_t(size) > left)
        return kIffBadIff;
    group.chunkId = id;
    group.chunkStart = at + 8;
    group.chunkSize = size;
    group.bytesRead = 0;
    // The pad byte is not counted in the size: a chunk of 21 bytes puts the next header 22 bytes
    // on. Headers are reached by seeking, so a chunk's reader may leave any part of it unread.
    group.nextHeader = group.chunkStart + size + (size & 1);
    if (IsGroupId(id)) {
        std::uint8_t subtype[4];
        // The subtype is the first four bytes of the group's content and counts as read, which is
        // how OpenGroup finds the first inner header: for a FORM at offset 0 it lies at 8 + 4 =
        // 12.
        if (std::int64_t status = ReadBytes(group, subtype, 4); status != kIffGoOn)
            return status;
        group.subtype = BigEndianAt32(subtype);
    }
    return id;
}

std::int64_t IlbmReader::ReadBytes(IffGroup& group, void* destination, std::int64_t count) {
    if (count < 0)
        return kIffClientError;
    if (count > group.BytesLeftInChunk())
        return kIffShortChunk;
    if (!in_.Read(destination, std::size_t(count)))
        return kIffBadForm;
    group.bytesRead += count;
    return kIffGoOn;
}

// The group inside the parent's present chunk, just after its subtype.
IffGroup IlbmReader::OpenGroup(const IffGroup& parent) {
    IffGroup group;
    group.parent = &parent;
    group.nextHeader = parent.chunkStart + parent.bytesRead;
    group.end = parent.chunkStart + parent.chunkSize;
    group.subtype = parent.subtype;
    return group;
}

std::int64_t IlbmReader::ReadIffFile() {
    IffGroup file;
    file.end = in_.Size();
    if (file.end < 0)
        return kIffFileError;
    if (file.end < 8)
        return kIffNotIff;
    std::int64_t status = GetChunkHeader(file);
    if (status == kForm)
        return ReadIlbmForm(file);
    if (status == kCat)
        return ReadIffCat(file);
    if (status == kList)
        return kIffGoOn;
    return status;
}

std::int64_t IlbmReader::ReadIffCat(const IffGroup& parent) {
    IffGroup cat = OpenGroup(parent);
    std::int64_t status;
    do {
        status = GetChunkHeader(cat);
        // A FORM of another kind answers kIffGoOn and is passed over, while an error inside one
        // ILBM form ends the whole CAT.
        if (status == kForm)
            status = ReadIlbmForm(cat);
        else if (status == kList || status == kCat)
            status = kIffGoOn;
        else if (status == kProp)
            status = kIffBadIff;
    } while (status == kIffGoOn);
    // Running out of members is the normal end. A positive status here is an identifier that names
    // no group, which cannot stand directly in a CAT.
    if (status == kIffEndOfGroup)
        return kIffGoOn;
    return status > 0 ? kIffBadIff : status;
}

std::int64_t IlbmReader::ReadIlbmForm(const IffGroup& parent) {
    if (parent.subtype != kIlbm)
        return kIffGoOn;
    IffGroup form = OpenGroup(parent);
    // Reset for each form, so that a BODY is not unpacked with the header of an earlier form in
    // the same CAT.
    headerSeen_ = false;
    std::int64_t status;
    do {
        status = GetChunkHeader(form);
        if (status == kProp) {
            status = kIffBadIff;
        } else if (status == kBmhd) {
            status = ReadBitmapHeader(form);
        } else if (status == kCmap) {
            status = ReadIlbmColorMap(form);
        } else if (status == kCamg) {
            std::uint8_t modes[4];
            status = ReadBytes(form, modes, sizeof modes);
            displayModes_ = BigEndianAt32(modes);
        } else if (status == kBody) {
            status = headerSeen_ ? ReadIlbmBody(form) : kIffBadForm;
        } else if (status > 0) {
            status = kIffGoOn;
        }
    } while (status == kIffGoOn);
    // Reaching the end here means that no BODY was met, so the form has no picture.
    if (status == kIffEndOfGroup)
        return kIffBadForm;
    return status == kIffDone ? kIffGoOn : status;
}

std::int64_t IlbmReader::ReadBitmapHeader(IffGroup& form) {
    std::uint8_t bytes[kBitmapHeaderSize];
    if (std::int64_t status = ReadBytes(form, bytes, sizeof bytes); status != kIffGoOn)
        return status;
    headerSeen_ = true;
    header_.width = BigEndianAt16(bytes);
    header_.height = BigEndianAt16(bytes + 2);
    header_.planes = bytes[8];
    header_.compression = bytes[10];
    header_.transparentColor = BigEndianAt16(bytes + 12);
    // Up to 8 planes are colour indices, 17 to 32 are 8 bits per channel; the bit-plane set
    // holds 32, and 9 to 16 planes make no channels.
    int planes = header_.planes;
    if (planes < 1 || planes > kMaxBitPlanes || (planes > 8 && planes <= 16))
        return kIffClientError;
    // 1 to 8 planes give 1 channel, 24 give 3 and 32 give 4; 17 planes also give 3, the last with
    // a single bit in use.
    int channels = (planes - 1) / 8 + 1;
    if (!IsImageSizeAcceptable(header_.width, header_.height, channels))
        return kIffBadForm;
    // Rows must be freed with the size they were made for.
    image_.FreeRows();
    image_.width = static_cast<std::int16_t>(header_.width);
    image_.height = static_cast<std::int16_t>(header_.height);
    image_.channels = static_cast<std::uint8_t>(channels);
    // When only the size is wanted the form ends here, so a CMAP after the BMHD is not read.
    return (loadFlags_ & kLoadSizeOnly) ? kIffDone : kIffGoOn;
}

// Entries past the 256 of the palette are left in the chunk.
std::int64_t IlbmReader::ReadIlbmColorMap(IffGroup& form) {
    if (!image_.AllocatePalette())
        return kIffNoMemory;
    // A remainder below 3 bytes is dropped: a chunk of 100 bytes gives 33 entries. Read also uses
    // this count to decide whether the transparent colour has an entry.
    paletteEntries_ = int(std::min<std::int64_t>(form.chunkSize / 3, kPaletteEntries));
    return ReadBytes(form, image_.palette, 3 * std::int64_t(paletteEntries_));
}

std::int64_t IlbmReader::ReadIlbmBody(IffGroup& form) {
    if (header_.compression > 1)
        return kIffClientError;
    const int width = header_.width;
    const int planeCount = header_.planes;
    // Plane rows are padded to 16 bits: a width of 17 takes 32 bits, or 4 bytes.
    const std::int64_t rowBytes = ((width + 15) & ~15) / 8;
    // Stored as literals, every 128 bytes or part of them cost one count byte, so a row of 130
    // bytes packs into at most 132.
    const std::int64_t longestPackedRow =
        rowBytes + (rowBytes + kLongestPacket - 1) / kLongestPacket;
    // The least body the image can have: every plane row raw, or packed in runs of 128.
    std::int64_t leastRowBytes = header_.compression == 1
                                     ? 2 * ((rowBytes + kLongestPacket - 1) / kLongestPacket)
                                     : rowBytes;
    // At 320 by 200 pixels in 4 planes a raw body needs 200 x 4 x 40 = 32000 bytes, and a packed
    // one at least 200 x 4 x 2 = 1600. Checking this first keeps a tiny file from causing a large
    // allocation.
    if (std::int64_t(header_.height) * planeCount * leastRowBytes > form.BytesLeftInChunk())
        return kIffShortChunk;

    const bool holdAndModify = (displayModes_ & kHoldAndModify) && IsHoldAndModifyDepth(planeCount);
    if (holdAndModify) {
        // These depths got 1 channel from the header, so the size has to be accepted again for 3,
        // and rows are freed before the channel count changes.
        if (!IsImageSizeAcceptable(width, header_.height, 3))
            return kIffBadForm;
        image_.FreeRows();
        image_.channels = 3;
        // Without a colour map every palette entry decodes as black.
        if (!image_.palette && !image_.AllocatePalette())
            return kIffNoMemory;
    }

    std::size_t bufferSize = std::max<std::size_t>(kLeastReadBuffer, longestPackedRow);
    ImageBlock buffer(bufferSize);
    // Holds one line channel after channel, channel c starting at c * width. It has to be sized
    // after hold-and-modify has raised the channels to 3.
    ImageBlock line(std::size_t(image_.channels) * width);
    BitPlanes planes;
    if (!buffer || !line || !planes.Allocate(width, 1, planeCount) || !image_.AllocateRowTable())
        return kIffNoMemory;

    std::uint8_t* held = buffer.Bytes();
    std::size_t heldBytes = 0;
    for (int y = 0; y < header_.height; ++y) {
        if (PollUserAbort())
            return kIffAborted;
        for (int p = 0; p < planeCount; ++p) {
            // After this step the buffer holds at least one longest packed row, or all that is
            // left of the chunk. The unread tail moves to the front to make room; once the chunk
            // is used up, fill is 0 and the rows come from what is still held.
            if (heldBytes < std::size_t(longestPackedRow)) {
                std::memmove(buffer.Bytes(), held, heldBytes);
                held = buffer.Bytes();
                std::int64_t fill =
                    std::min<std::int64_t>(bufferSize - heldBytes, form.BytesLeftInChunk());
                if (ReadBytes(form, held + heldBytes, fill) != kIffGoOn)
                    return kIffShortChunk;
                heldBytes += std::size_t(fill);
            }
            std::uint8_t* planeRow = planes.planes[p];
            if (header_.compression == 0) {
                if (heldBytes < std::size_t(rowBytes))
                    return kIffBadForm;
                std::memcpy(planeRow, held, rowBytes);
                held += rowBytes;
                heldBytes -= rowBytes;
            } else {
                // A damaged packed row leaves what it did unpack and the read goes on.
                const std::uint8_t* source = held;
                // The call moves source past the bytes it consumed, and that distance is what the
                // buffer gives up.
                UnpackRow(source, planeRow, std::ptrdiff_t(heldBytes), rowBytes);
                heldBytes -= std::size_t(source - held);
                held += source - held;
            }
        }
        std::uint8_t* out = line.Bytes();
        if (holdAndModify)
            HoldAndModifyLine(planeCount, image_.palette)
                .Decode(planes, width, out, out + width, out + 2 * std::size_t(width));
        for (int x = 0; x < width && !holdAndModify; ++x) {
            // Each eight planes make one channel, lowest first: 24 planes with the value 0x332211
            // give 0x11, 0x22 and 0x33 for channels 0, 1 and 2.
            std::uint32_t value = planes.GetPixel(x, 0);
            for (int c = 0; c < image_.channels; ++c)
                out[std::size_t(c) * width + x] = static_cast<std::uint8_t>(value >> (8 * c));
        }
        if (!image_.StoreLine(y, out))
            return kIffNoMemory;
    }
    return image_.FinishRows(false) ? kIffDone : kIffNoMemory;
}

int IlbmReader::Read() {
    std::int64_t status = ReadIffFile();
    if ((loadFlags_ & kLoadMetadata) && image_.palette) {
        if (headerSeen_ && header_.transparentColor < paletteEntries_) {
            const std::uint8_t* entry = image_.palette + 3 * header_.transparentColor;
            // Red goes into the low byte: an entry of 0x10, 0x20, 0x30 gives 0x302010.
            image_.backgroundColor = entry[0] | entry[1] << 8 | std::uint32_t(entry[2]) << 16;
        }
    } else if (loadFlags_ & kLoadMetadata) {
        image_.backgroundColor = 0x00FFFFFF;
    }
    if (status == kIffAborted)
        return kImageLoadAborted;
    return status < 0 ? kImageLoadNoMemory : kImageLoadOk;
}

} // namespace

bool IsIlbmFile(int handle) {
    std::uint8_t bytes[4];
    return SeekFileHandle(handle, 8, kSeekStart) == 8 &&
           ReadFileHandle(handle, bytes, sizeof bytes) == 4 && std::memcmp(bytes, "ILBM", 4) == 0;
}

int ReadIlbmFile(int handle, ImageBuffer& image, unsigned loadFlags) {
    ImageSource in(handle);
    return ReadIlbmFile(in, image, loadFlags);
}

int ReadIlbmFile(ImageSource& in, ImageBuffer& image, unsigned loadFlags) {
    // Rows of an earlier size must go before a header changes the size.
    image.FreePixels();
    IlbmReader reader(in, image, loadFlags);
    int result = reader.Read();
    // Rows stored before a failure in the body are dropped, so that no half-read picture is handed
    // on.
    if (result != kImageLoadOk)
        image.FreePixels();
    return result;
}
