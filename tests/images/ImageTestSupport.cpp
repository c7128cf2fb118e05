// Helpers of the image tests.
#include "ImageTestSupport.h"

#include "foundation/FileAccess.h"
#include "images/ImageBuffer.h"
#include "images/ImageLoader.h"
#include "images/ImageSource.h"
#include "images/Targa.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

// Gives the image tests reference pixels to compare with and several ways into the readers.
// References come from PAM files or from running tgatoppm or PIL, and they share PackPixel, so
// ExpectPixelsOf can hold an ImageBuffer against any of them. The read helpers feed a reader from
// a path, from bytes saved to a scratch file, from memory or through the loader. A reference whose
// decoder fails comes back with width 0.
String Text(const fs::path& path) {
    return String(path.string().c_str());
}

namespace {

// Reads a netpbm header's fields up to the raster: for P7 the keyword lines, for P5/P6 the
// three numbers.
bool ReadPamHeader(std::istream& in, ReferenceImage& image, int& depth) {
    std::string magic;
    std::getline(in, magic);
    if (magic != "P7")
        return false;
    std::string line;
    // The loop ends at ENDHDR or when the input runs out, and the return below tells the two
    // apart. Keywords that match no branch, such as TUPLTYPE, are passed over.
    while (std::getline(in, line) && line != "ENDHDR") {
        std::istringstream fields(line);
        std::string key, value;
        fields >> key >> value;
        if (key == "WIDTH")
            image.width = std::stoi(value);
        else if (key == "HEIGHT")
            image.height = std::stoi(value);
        else if (key == "DEPTH")
            depth = std::stoi(value);
        else if (key == "MAXVAL")
            image.maxval = std::stoi(value);
    }
    return line == "ENDHDR" && (depth == 3 || depth == 4);
}

// Red lands in the low byte: samples 0x11 0x22 0x33 without alpha give 0xFF332211, since three
// channels count as opaque.
std::uint32_t PackPixel(const unsigned char* samples, int channels) {
    std::uint32_t alpha = channels == 4 ? samples[3] : 255;
    return samples[0] | samples[1] << 8 | std::uint32_t(samples[2]) << 16 | alpha << 24;
}

} // namespace

ReferenceImage ReadPam(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    ReferenceImage image;
    int depth = 0;
    if (!ReadPamHeader(in, image, depth))
        return ReferenceImage();
    image.hasAlpha = depth == 4;
    std::vector<unsigned char> raster(std::size_t(image.width) * image.height * depth);
    in.read(reinterpret_cast<char*>(raster.data()), std::streamsize(raster.size()));
    // A raster shorter than the header promises sets the stream's fail bit, so a cut file gives
    // the empty image and not a partly filled one.
    if (!in)
        return ReferenceImage();
    for (std::size_t i = 0; i < raster.size(); i += depth)
        image.pixels.push_back(PackPixel(&raster[i], depth));
    return image;
}

int ReadTargaPath(const fs::path& path, ImageBuffer& image, unsigned loadFlags) {
    int handle = OpenFileHandle(Text(path), kFileRead);
    // -1 here means that the file did not open; otherwise the result is the reader's own code.
    if (handle < 0)
        return -1;
    int result = ReadTargaFile(handle, image, loadFlags);
    CloseFileHandle(handle);
    return result;
}

int ReadTargaBytes(const std::string& bytes, ImageBuffer& image, unsigned loadFlags) {
    // The folder has to outlive the read, because the reader opens the file by its path.
    ScratchFolder folder;
    WriteWholeFile(folder / "image.tga", bytes);
    return ReadTargaPath(folder / "image.tga", image, loadFlags);
}

int ReadFromMemory(SourceReader reader, const std::string& bytes, ImageBuffer& image,
                   unsigned loadFlags) {
    ImageSource in(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    // The reader finds kImagePacked already set on the record unless the caller asked for unpacked
    // rows, so the flag has to be in place before the call.
    if (!(loadFlags & kLoadUnpacked))
        image.flags |= kImagePacked;
    return reader(in, image, loadFlags);
}

void ExpectReadFails(SourceReader reader, const std::string& bytes, unsigned loadFlags,
                     int expected) {
    ImageBuffer image;
    EXPECT_EQ(ReadFromMemory(reader, bytes, image, loadFlags), expected);
    EXPECT_EQ(image.rows, nullptr);
    EXPECT_EQ(image.palette, nullptr);
}

int ReadThroughLoader(const fs::path& path, ImageBuffer& image, unsigned loadFlags) {
    image.fileName = Text(path);
    return ReadImageFile(image, 0, loadFlags);
}

namespace {

std::uint32_t ExpectedPixel(const ReferenceImage& reference, int x, int y,
                            const ImageBuffer& image) {
    std::uint32_t pixel = reference.At(x, y);
    if (reference.maxval == 255)
        return pixel;
    // Alpha is carried over as it is; only the three colours are widened. Five bits of 31 become
    // 255 in a two-channel image but 248 otherwise, and 16 becomes 131 or 128.
    std::uint32_t widened = pixel & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        std::uint32_t five = (pixel >> shift) & 0xFF;
        widened |= (image.channels == 2 ? five * 255 / 31 : five << 3) << shift;
    }
    return widened;
}

} // namespace

void ExpectPixelsOf(const ImageBuffer& image, const ReferenceImage& reference) {
    // The sizes are asserted first because the loops index the reference by the image's
    // coordinates. A failed assertion leaves this function only, not the test that called it.
    ASSERT_EQ(image.width, reference.width);
    ASSERT_EQ(image.height, reference.height);
    int mismatches = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            std::uint32_t expected = ExpectedPixel(reference, x, y, image);
            std::uint32_t actual = image.GetPixel(x, y);
            // Five mismatches are enough to fail the test and show a pattern; later ones are
            // counted without a message, so a wholly wrong image does not flood the log.
            if (actual != expected && ++mismatches <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << std::hex << actual
                              << " instead of " << expected;
        }
}

namespace {

// Width, height, maxval and raster of a binary PPM or PGM.
bool ParseNetpbm(const std::string& data, int& width, int& height, int& maxval, int& channels,
                 std::string& raster) {
    std::istringstream in(data);
    std::string magic;
    in >> magic >> width >> height >> maxval;
    // Exactly one whitespace byte separates maxval from the raster. Reading it with >> would also
    // swallow raster bytes that happen to look like blanks, and tellg below would then point too
    // far.
    in.get();
    channels = magic == "P6" ? 3 : 1;
    if ((magic != "P6" && magic != "P5") || !in)
        return false;
    raster = data.substr(std::size_t(in.tellg()));
    return raster.size() >= std::size_t(width) * height * channels;
}

} // namespace

ReferenceImage DecodeWithTgatoppm(const fs::path& path) {
    ScratchFolder folder;
    fs::path alphaPath = folder / "alpha.pgm";
    bool ok = false;
    std::string colour =
        RunProgram({"tgatoppm", "--alphaout=" + alphaPath.string(), path.string()}, ok);
    ReferenceImage image;
    int width, height, maxval, channels, alphaWidth, alphaHeight, alphaMax, alphaChannels;
    std::string rgb, alpha;
    // The order matters: the alpha file is read only after the program succeeded and its colour
    // output parsed.
    if (!ok || !ParseNetpbm(colour, width, height, maxval, channels, rgb) ||
        !ParseNetpbm(ReadWholeFile(alphaPath), alphaWidth, alphaHeight, alphaMax, alphaChannels,
                     alpha) ||
        channels != 3)
        return image;
    image.width = width;
    image.height = height;
    image.maxval = maxval;
    image.hasAlpha = true;
    // Colour and alpha arrive as separate rasters, three bytes and one byte a pixel, and are
    // joined here: pixel 2 takes rgb[6] to rgb[8] and alpha[2].
    for (int i = 0; i < width * height; ++i) {
        unsigned char samples[4] = {(unsigned char)rgb[3 * i], (unsigned char)rgb[3 * i + 1],
                                    (unsigned char)rgb[3 * i + 2], (unsigned char)alpha[i]};
        image.pixels.push_back(PackPixel(samples, 4));
    }
    return image;
}

ReferenceImage DecodeWithPil(const fs::path& path) {
    // Debian's own python3 sees python3-pil; the first python3 on PATH may not.
    static const char* kScript = "import sys\n"
                                 "from PIL import Image\n"
                                 "image = Image.open(sys.argv[1]).convert('RGBA')\n"
                                 "sys.stdout.buffer.write(b'%d %d\\n' % image.size)\n"
                                 "sys.stdout.buffer.write(image.tobytes())\n";
    bool ok = false;
    std::string output = RunProgram({"/usr/bin/python3", "-c", kScript, path.string()}, ok);
    ReferenceImage image;
    // The script prints the size as digits on a line of its own, so the first newline ends it;
    // later bytes of that value belong to the raster.
    std::size_t newline = output.find('\n');
    if (!ok || newline == std::string::npos)
        return image;
    std::istringstream size(output.substr(0, newline));
    size >> image.width >> image.height;
    std::string raster = output.substr(newline + 1);
    if (raster.size() != std::size_t(image.width) * image.height * 4)
        return ReferenceImage();
    image.maxval = 255;
    image.hasAlpha = true;
    for (std::size_t i = 0; i < raster.size(); i += 4)
        image.pixels.push_back(
            PackPixel(reinterpret_cast<const unsigned char*>(raster.data()) + i, 4));
    return image;
}

std::string TargaHeaderBytes(int imageType, int width, int height, int depth, int descriptor,
                             int colorMapType, int mapFirst, int mapLength, int mapBits,
                             int idLength) {
    // The fields add up to 18 bytes, with 16-bit numbers low byte first. The two constant zeros
    // are the image origin, which lies between the colour map fields and the size.
    return Bytes()
        .U8(idLength)
        .U8(colorMapType)
        .U8(imageType)
        .U16(mapFirst)
        .U16(mapLength)
        .U8(mapBits)
        .U16(0)
        .U16(0)
        .U16(width)
        .U16(height)
        .U8(depth)
        .U8(descriptor)
        .Str();
}
