// The PCX, PICT and ILBM fixtures read through the loader to the pixels the independent decoders
// read, and every reader refuses the cut and corrupted files (fuzz findings among them) with its
// failure code and no pixels left, and Escape stops each of them between lines.
#include "images/Ilbm.h"
#include "images/ImageBuffer.h"
#include "images/ImageLoadCodes.h"
#include "images/Pcx.h"
#include "images/Pict.h"
#include "images/Targa.h"
#include "platform/HeadlessHost.h"

#include "ImageTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Every fixture with a reference in `folder`, packed and unpacked; answers how many there were.
int ExpectFixturesMatch(const char* folder) {
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(TestDataPath(folder))) {
        fs::path path = entry.path();
        fs::path referencePath = fs::path(path).replace_extension(".pam");
        if (path.extension() == ".pam" || path.stem().string().find("144dpi") != std::string::npos)
            continue;
        SCOPED_TRACE(path.filename().string());
        ReferenceImage reference = ReadPam(referencePath);
        EXPECT_GT(reference.width, 0) << "no reference";
        for (unsigned flags : {0u, unsigned(kLoadUnpacked)}) {
            ImageBuffer image;
            EXPECT_EQ(ReadThroughLoader(path, image, flags), kImageLoadOk);
            EXPECT_EQ(bool(image.flags & kImagePacked), flags == 0);
            if (image.rows && IsImageComplete(&image))
                ExpectPixelsOf(image, reference);
            else
                ADD_FAILURE() << "rows missing";
        }
        ++checked;
    }
    return checked;
}

} // namespace

TEST(ReaderFilesTest, PcxFixturesReadAsPcxtoppmDoes) {
    EXPECT_EQ(ExpectFixturesMatch("images/pcx"), 9);
}

TEST(ReaderFilesTest, PictFixturesReadAsImageMagickDoes) {
    EXPECT_EQ(ExpectFixturesMatch("images/pict"), 5);
}

TEST(ReaderFilesTest, IlbmFixturesReadAsIlbmtoppmDoes) {
    EXPECT_EQ(ExpectFixturesMatch("images/ilbm"), 12);
}

TEST(ReaderFilesTest, DamagedFilesFailCleanly) {
    const std::map<std::string, SourceReader> readers = {{".tga", ReadTargaFile},
                                                         {".pcx", ReadPcxFile},
                                                         {".pict", ReadPictFile},
                                                         {".ilbm", ReadIlbmFile}};
    std::ifstream cases(TestDataPath("images/damaged/cases.txt"));
    ASSERT_TRUE(cases);
    std::string line;
    int checked = 0;
    while (std::getline(cases, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string name;
        int expected = -1;
        fields >> name >> expected;
        SCOPED_TRACE(line);
        fs::path path = TestDataPath("images/damaged/" + name);
        auto reader = readers.find(path.extension().string());
        ASSERT_NE(reader, readers.end());
        std::string bytes = ReadWholeFile(path);
        ASSERT_FALSE(bytes.empty());
        for (unsigned flags : {0u, unsigned(kLoadUnpacked | kLoadMetadata)})
            ExpectReadFails(reader->second, bytes, flags, expected);
        ImageBuffer image;
        EXPECT_EQ(ReadThroughLoader(path, image, 0), expected);
        ++checked;
    }
    EXPECT_GE(checked, 26);
}

TEST(ReaderFilesTest, EscapeStopsTheReadBetweenLines) {
    struct Case {
        const char* fixture;
        int expected;
    };
    // PICT answers a stopped read as a bad file: only the end opcode makes a picture.
    const Case cases[] = {
        {"images/targa/netpbm_rgb_rle.tga", kImageLoadAborted},
        {"images/pcx/netpbm_256_colours.pcx", kImageLoadAborted},
        {"images/pict/magick_direct.pict", kImageLoadBadFile},
        {"images/ilbm/netpbm_24_planes.ilbm", kImageLoadAborted},
    };
    HeadlessHost& host = FreshHost();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        host.MessageQueue().PostKeyDown(kKeyEscape);
        ImageBuffer image;
        EXPECT_EQ(ReadThroughLoader(TestDataPath(c.fixture), image, 0), c.expected);
        EXPECT_EQ(image.rows, nullptr);
        EXPECT_EQ(image.palette, nullptr);
        // The key stays for the caller to see; without it the same file reads.
        EXPECT_EQ(host.MessageQueue().Waiting().size(), 1u);
        host.MessageQueue().Clear();
        EXPECT_EQ(ReadThroughLoader(TestDataPath(c.fixture), image, 0), kImageLoadOk);
    }
}
