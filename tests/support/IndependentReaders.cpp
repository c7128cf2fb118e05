// Readers that check written files without the program's own code.
#include "IndependentReaders.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>

namespace {

// Movies are read at fixed offsets of the byte string, and a mismatch is recorded as an
// expectation while the walk goes on. U32 checks no bounds and copies in the host's byte order,
// which suits RIFF's little-endian fields on a little-endian machine. Targa pictures go through an
// outside program, whose failure gives an empty picture.
std::uint32_t U32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

} // namespace

std::vector<std::string> WalkRiffMovie(const std::string& bytes) {
    std::vector<std::string> frames;
    EXPECT_GE(bytes.size(), 232u);
    // A movie without frames takes 232 bytes: 224 to the end of the 'movi' tag and 8 for the index
    // header.
    if (bytes.size() < 232)
        return frames;
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(U32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(bytes.substr(8, 4), "AVI ");
    EXPECT_EQ(bytes.substr(212, 4), "LIST");
    EXPECT_EQ(bytes.substr(220, 4), "movi");
    const std::size_t moviEnd = 220 + U32(bytes, 216);
    for (std::size_t at = 224; at < moviEnd;) {
        EXPECT_EQ(bytes.substr(at, 4), "00db") << at;
        const std::uint32_t size = U32(bytes, at + 4);
        EXPECT_LE(at + 8 + size, moviEnd) << at;
        frames.push_back(bytes.substr(at + 8, size));
        // A chunk of odd size is followed by a pad byte that its size leaves out: size 5 moves on
        // by 14.
        at += 8 + size + (size & 1);
    }
    EXPECT_EQ(bytes.substr(moviEnd, 4), "idx1");
    const std::uint32_t indexBytes = U32(bytes, moviEnd + 4);
    EXPECT_EQ(moviEnd + 8 + indexBytes, bytes.size());
    EXPECT_EQ(indexBytes, frames.size() * 16);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const std::size_t entry = moviEnd + 8 + 16 * i;
        // Index offsets count from the 'movi' tag at 220, so the first frame's chunk at 224 has
        // offset 4.
        const std::size_t chunk = 220 + U32(bytes, entry + 8);
        EXPECT_EQ(bytes.substr(chunk, 4), "00db") << i;
        EXPECT_EQ(U32(bytes, entry + 12), frames[i].size()) << i;
        EXPECT_EQ(U32(bytes, entry + 4), 0x10u) << i;
    }
    EXPECT_EQ(U32(bytes, 48), frames.size());  // avih: total frames
    EXPECT_EQ(U32(bytes, 140), frames.size()); // strh: length
    return frames;
}

RgbPicture DecodeTargaWithTgatoppm(const std::filesystem::path& path) {
    bool ok = false;
    const std::string ppm = RunProgram({"tgatoppm", path.string()}, ok);
    RgbPicture picture;
    std::istringstream in(ppm);
    std::string magic;
    int maxval = 0;
    in >> magic >> picture.width >> picture.height >> maxval;
    // Takes just the one whitespace byte after maxval; skipping more could eat pixels whose bytes
    // look like spaces.
    in.get();
    const std::size_t bytes =
        std::size_t(std::max(picture.width, 0)) * std::max(picture.height, 0) * 3;
    if (!ok || !in || magic != "P6" || maxval != 255 ||
        ppm.size() - std::size_t(in.tellg()) < bytes)
        return RgbPicture();
    picture.rgb = ppm.substr(std::size_t(in.tellg()), bytes);
    return picture;
}
