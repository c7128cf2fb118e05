// Writing images as the program's own Targa files: run-length true colour from the top line
// down, the developer block, the extension area and the TGA 2.0 footer. The file is written
// under a temporary name beside the target and renamed over it only when every write worked.
#include "foundation/FileAccess.h"
#include "foundation/WorkerThreads.h"
#include "images/ImageBuffer.h"
#include "images/ImageRegion.h"
#include "images/Targa.h"
#include "images/TargaFormat.h"
#include "images/TargaStreamWriter.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

namespace {

constexpr int kMaxTargaPacket = 128;

class ByteWriter {
public:
    void Byte(std::uint8_t value) { bytes_.push_back(value); }
    void U16(std::uint32_t value) {
        Byte(std::uint8_t(value));
        Byte(std::uint8_t(value >> 8));
    }
    void U32(std::uint32_t value) {
        U16(value & 0xFFFF);
        U16(value >> 16);
    }
    void Float(float value) { U32(std::bit_cast<std::uint32_t>(value)); }
    void Text(const char* text, std::size_t count) {
        bytes_.insert(bytes_.end(), text, text + count);
    }
    void Zeros(std::size_t count) { bytes_.insert(bytes_.end(), count, 0); }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// The open temporary file and the number of bytes written to it.
struct TargaOutput {
    int handle = -1;
    std::uint32_t position = 0;

    bool Write(const void* bytes, std::size_t count) {
        if (WriteFileHandle(handle, bytes, count) != static_cast<std::int64_t>(count))
            return false;
        position += static_cast<std::uint32_t>(count);
        return true;
    }
    bool Write(const ByteWriter& writer) {
        return Write(writer.Bytes().data(), writer.Bytes().size());
    }
};

bool WriteTargaHeader(TargaOutput& out, int width, int height, int depth) {
    ByteWriter header;
    header.Byte(0);  // no image ID
    header.Byte(0);  // no colour map
    header.Byte(10); // run-length true colour
    header.Zeros(5); // colour-map origin, length and entry size
    header.U16(0);   // x origin
    header.U16(0);   // y origin
    header.U16(std::uint16_t(width));
    header.U16(std::uint16_t(height));
    header.Byte(std::uint8_t(depth));
    header.Byte(depth == 32 ? 0x28 : 0x20); // first line on top; 8 alpha bits at depth 32
    return out.Write(header);
}

// Row y as 0xAABBGGRR values.
void GatherRow(const ImageBuffer& image, int y, std::uint32_t* pixels) {
    bool unpacked = !(image.flags & kImagePacked);
    if (unpacked && (image.channels == 3 || image.channels == 4)) {
        const std::uint8_t* red = image.Row(y, 0);
        const std::uint8_t* green = image.Row(y, 1);
        const std::uint8_t* blue = image.Row(y, 2);
        const std::uint8_t* alpha = image.channels == 4 ? image.Row(y, 3) : nullptr;
        for (int x = 0; x < image.width; ++x)
            pixels[x] = red[x] | green[x] << 8 | blue[x] << 16 |
                        std::uint32_t{alpha ? alpha[x] : std::uint8_t{255}} << 24;
        return;
    }
    for (int x = 0; x < image.width; ++x)
        pixels[x] = image.GetPixel(x, y);
}

std::size_t PutPixel(std::uint32_t pixel, int depth, std::uint8_t* out) {
    out[0] = std::uint8_t(pixel >> 16);
    out[1] = std::uint8_t(pixel >> 8);
    out[2] = std::uint8_t(pixel);
    if (depth == 24)
        return 3;
    out[3] = std::uint8_t(pixel >> 24);
    return 4;
}

} // namespace

// A raw packet takes the pixels up to the first one equal to its successor; a row's last pixel
// never extends a raw packet of two or more, so it ends as a packet of its own.
std::size_t EncodeTargaRow(const std::uint32_t* pixels, int n, int depth, std::uint8_t* out) {
    std::size_t length = 0;
    for (int p = 0; p < n;) {
        int raw = 1;
        if (n - p > 1) {
            int i = p;
            while (i + 1 < n && i - p < kMaxTargaPacket && pixels[i] != pixels[i + 1])
                ++i;
            raw = i - p < kMaxTargaPacket ? i - p : kMaxTargaPacket;
        }
        if (raw > 0) {
            out[length++] = std::uint8_t(raw - 1);
            for (int k = 0; k < raw; ++k)
                length += PutPixel(pixels[p + k], depth, out + length);
            p += raw;
            continue;
        }
        int repeat = 1;
        while (p + repeat < n && repeat < kMaxTargaPacket && pixels[p + repeat] == pixels[p])
            ++repeat;
        out[length++] = std::uint8_t((repeat - 1) | 0x80);
        length += PutPixel(pixels[p], depth, out + length);
        p += repeat;
    }
    return length;
}

namespace {

// The pixels a file is written from: an image's rows, or rows of 0xAABBGGRR values.
struct TargaPicture {
    const ImageBuffer& image;
    const std::uint32_t* const* packedRows;
    int width, height;
};

// Codes rows into bands of their own, each worker with one row's room to gather and code in.
class TargaBandCoder {
public:
    TargaBandCoder(const TargaPicture& picture, int depth)
        : picture_(picture), depth_(depth),
          pixels_(picture.packedRows ? 0 : std::size_t(picture.width)),
          row_(std::size_t(picture.width) * (1 + std::size_t(depth) / 8)) {}

    // Rows first .. end - 1 coded one after another into `coded`; false when memory ran out.
    bool Code(int first, int end, std::vector<std::uint8_t>& coded) {
        try {
            for (int y = first; y < end; ++y) {
                const std::uint32_t* pixels = pixels_.data();
                if (picture_.packedRows)
                    pixels = picture_.packedRows[y];
                else
                    GatherRow(picture_.image, y, pixels_.data());
                const std::size_t length =
                    EncodeTargaRow(pixels, picture_.width, depth_, row_.data());
                coded.insert(coded.end(), row_.data(), row_.data() + length);
            }
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }

private:
    const TargaPicture& picture_;
    int depth_;
    std::vector<std::uint32_t> pixels_;
    std::vector<std::uint8_t> row_;
};

bool WriteTargaDeveloperBlock(TargaOutput& out, const ImageBuffer& image) {
    static constexpr int kStoredOrder[10] = {0, 1, 2, 3, 4, 5, 8, 7, 6, 9};
    ByteWriter block;
    block.Text("KSEV", 4);
    block.U32(3);
    for (float value : image.referenceValues)
        block.Float(value);
    block.U32(std::uint32_t(CountRegions(image.regions)));
    for (const ImageRegion* region = image.regions; region; region = region->next) {
        std::size_t nameLength = strnlen(region->name, sizeof region->name);
        block.U32(std::uint32_t(nameLength));
        block.Text(region->name, nameLength);
        block.U32(region->tag);
        for (int index : kStoredOrder)
            block.U32(region->values[index]);
    }
    return out.Write(block);
}

// The gamma in tenths, as the field holds it; a value it cannot hold (a hand-edited setting)
// is held to its range, and one that is no number is written as 0.
std::uint16_t GammaTenths(float gamma) {
    const float tenths = gamma * 10.0f;
    if (!(tenths > 0.0f))
        return 0;
    return tenths >= 65535.0f ? 65535 : static_cast<std::uint16_t>(tenths);
}

bool WriteTargaExtension(TargaOutput& out, const ImageBuffer& image, int depth,
                         std::uint32_t developerOffset) {
    std::uint32_t extensionOffset = out.position;
    ByteWriter area;
    area.U16(kTargaExtensionSize);
    area.Zeros(41 + 324 + 12 + 41 + 6); // author, comments, date, job name, job time
    area.Text("Ostrel", 6);
    area.Zeros(35);
    area.U16(500); // software version
    area.Byte(' ');
    area.Byte(0); // key colour: unused byte, blue, green, red
    area.Byte(std::uint8_t(image.backgroundColor >> 16));
    area.Byte(std::uint8_t(image.backgroundColor >> 8));
    area.Byte(std::uint8_t(image.backgroundColor));
    area.U16(100); // pixel aspect
    area.U16(100);
    area.U16(GammaTenths(image.gamma));
    area.U16(10);
    area.Zeros(12); // colour correction, postage stamp and scan line offsets
    int attributes = depth == 24 ? 0 : (image.flags & kImagePremultiplied) ? 4 : 3;
    area.Byte(std::uint8_t(attributes));

    area.U32(extensionOffset);
    area.U32(developerOffset);
    area.Text(kTargaSignature, 16);
    area.Byte('.');
    area.Byte(0);
    return out.Write(area);
}

} // namespace

// The rows are coded in bands and written in order as they come: a write per row cost as much
// as its coding, and writing only after the last band was coded left the other threads idle
// meanwhile. A written band's room goes to the band coded next, so that the bands in flight,
// not the whole image, take memory. One thread at a time writes; the others code on.
struct TargaStreamWriter::Bands {
    static constexpr int kBandRows = 16;
    static constexpr int kWaiting = 0, kCoded = 1, kFailed = 2;

    Bands(const TargaPicture& picture, const String& path, int depth)
        : picture(picture), image(picture.image), path(path), depth(depth),
          count(picture.height > 0 ? (picture.height + kBandRows - 1) / kBandRows : 0),
          coded(std::size_t(count)), state(new std::atomic<int>[coded.size()]) {
        for (std::size_t band = 0; band < coded.size(); ++band)
            state[band].store(kWaiting, std::memory_order_relaxed);
        // Room for every band's buffer, so that handing one back never allocates.
        spare.reserve(coded.size());
    }

    bool Writable() const {
        if (picture.packedRows)
            return !path.IsEmpty() && IsImageSizeAcceptable(picture.width, picture.height, 4);
        return !path.IsEmpty() && image.rows && IsImageComplete(&image) &&
               IsImageSizeAcceptable(image.width, image.height, image.channels);
    }
    int BandEnd(int band) const { return std::min((band + 1) * kBandRows, picture.height); }

    void Code(int band, TargaBandCoder& coder) {
        std::vector<std::uint8_t>& buffer = coded[std::size_t(band)];
        {
            std::lock_guard guard(spareLock);
            if (!spare.empty()) {
                buffer.swap(spare.back());
                spare.pop_back();
            }
        }
        const bool well = coder.Code(band * kBandRows, BandEnd(band), buffer);
        state[std::size_t(band)].store(well ? kCoded : kFailed);
        state[std::size_t(band)].notify_all();
    }

    // Takes the next band nobody has taken if its rows are below `rows`; -1 when there is none
    // (or the file has failed).
    int Claim(int rows) {
        int band = nextBand.load(std::memory_order_relaxed);
        do {
            if (band >= count || BandEnd(band) > rows || failed.load(std::memory_order_relaxed))
                return -1;
        } while (!nextBand.compare_exchange_weak(band, band + 1, std::memory_order_relaxed));
        return band;
    }
    bool CodeNext(TargaBandCoder& coder) {
        const int band = Claim(picture.height);
        if (band < 0)
            return false;
        Code(band, coder);
        return true;
    }

    // By the writing thread: the temporary file made and its header written, once.
    bool Open() {
        if (!opened) {
            opened = true;
            if (Writable() && MakeDirectories(path)) {
                temporary = String::Concat(path, ".tmp");
                out.handle =
                    OpenFileHandle(temporary, kFileReadWrite | kFileCreate | kFileTruncate);
                if (out.handle >= 0 && !WriteTargaHeader(out, picture.width, picture.height, depth))
                    failed = true;
            }
        }
        if (out.handle < 0)
            failed = true;
        return !failed;
    }

    // By the writing thread: writes the coded bands that come next; with `wait`, waits for every
    // band, coding bands itself meanwhile.
    void WriteBands(bool wait, TargaBandCoder* coder) {
        if (!Open())
            return;
        for (int band = written.load(std::memory_order_relaxed); band < count; ++band) {
            std::atomic<int>& bandState = state[std::size_t(band)];
            while (bandState.load() == kWaiting) {
                if (!wait)
                    return;
                if (!coder || !CodeNext(*coder))
                    bandState.wait(kWaiting);
            }
            std::vector<std::uint8_t>& buffer = coded[std::size_t(band)];
            if (bandState.load() != kCoded || !out.Write(buffer.data(), buffer.size())) {
                failed = true;
                return;
            }
            buffer.clear();
            {
                std::lock_guard guard(spareLock);
                spare.emplace_back().swap(buffer);
            }
            written.store(band + 1);
        }
    }

    // Writes what is ready unless another thread is writing: that one looks again, after it
    // lets go, for bands coded meanwhile.
    void WriteReady() {
        while (!writing.exchange(true)) {
            WriteBands(false, nullptr);
            writing.store(false);
            const int next = written.load();
            if (failed || next >= count || state[std::size_t(next)].load() == kWaiting)
                return;
        }
    }

    const TargaPicture picture;
    const ImageBuffer& image;
    const String path;
    const int depth;
    const int count;
    std::vector<std::vector<std::uint8_t>> coded;
    std::unique_ptr<std::atomic<int>[]> state;
    std::atomic<int> nextBand{0};
    std::atomic<bool> failed{false};
    // Held by the thread that writes; it alone touches the file and moves `written`.
    std::atomic<bool> writing{false};
    std::atomic<int> written{0};
    bool opened = false;
    String temporary;
    TargaOutput out;
    std::mutex spareLock;
    std::vector<std::vector<std::uint8_t>> spare;
};

TargaStreamWriter::TargaStreamWriter(const ImageBuffer& image, const String& path, bool withAlpha)
    : bands_(new Bands({image, nullptr, image.width, image.height}, path,
                       image.channels == 4 && withAlpha ? 32 : 24)) {}

TargaStreamWriter::TargaStreamWriter(const ImageBuffer& settings, const std::uint32_t* const* rows,
                                     int width, int height, const String& path, bool withAlpha)
    : bands_(new Bands({settings, rows, width, height}, path, withAlpha ? 32 : 24)) {}

TargaStreamWriter::~TargaStreamWriter() {
    // Finish closes the file it puts in place: one still open was left unfinished.
    if (bands_->out.handle >= 0) {
        CloseFileHandle(bands_->out.handle);
        DeleteFileByName(bands_->temporary);
    }
}

void TargaStreamWriter::RowsFinal(int rows) {
    Bands& bands = *bands_;
    std::optional<TargaBandCoder> coder;
    for (int band; (band = bands.Claim(std::min(rows, bands.picture.height))) >= 0;) {
        try {
            if (!coder)
                coder.emplace(bands.picture, bands.depth);
        } catch (const std::bad_alloc&) {
            bands.state[std::size_t(band)].store(Bands::kFailed);
            bands.state[std::size_t(band)].notify_all();
            break;
        }
        bands.Code(band, *coder);
    }
    bands.WriteReady();
}

bool TargaStreamWriter::Finish(int workers) {
    Bands& bands = *bands_;
    if (bands.failed || !bands.Writable())
        return false;
    bool written = false;
    const int left = bands.count - std::min(bands.nextBand.load(), bands.count);
    // The writer stops taking bands at the first failure; the others then stop coding.
    ForEachTask(std::clamp(workers, 1, std::max(left, 1)), [&](int task) {
        std::optional<TargaBandCoder> coder;
        try {
            coder.emplace(bands.picture, bands.depth);
        } catch (const std::bad_alloc&) {
            return; // the other workers take the bands; without the writer nothing is written
        }
        if (task == 0) {
            bands.writing = true;
            bands.WriteBands(true, &*coder);
            written = !bands.failed && bands.written.load() == bands.count;
            return;
        }
        while (bands.CodeNext(*coder)) {
        }
    });
    TargaOutput& out = bands.out;
    if (!written)
        return false;
    const std::uint32_t developerOffset = out.position;
    if (!WriteTargaDeveloperBlock(out, bands.image) ||
        !WriteTargaExtension(out, bands.image, bands.depth, developerOffset))
        return false;
    CloseFileHandle(out.handle);
    out.handle = -1;
    if (std::rename(NativePath(bands.temporary).CStr(), NativePath(bands.path).CStr()) != 0) {
        DeleteFileByName(bands.temporary);
        return false;
    }
    return true;
}

bool WriteTargaFile(const ImageBuffer& image, const String& path, bool withAlpha, int workers) {
    TargaStreamWriter writer(image, path, withAlpha);
    return writer.Finish(workers);
}
