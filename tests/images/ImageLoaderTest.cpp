// The image loader: one listed record per file name, numbered frames, missing files through
// Locate File with scripted answers, unrecognised files, the status text and concurrent loads.
#include "images/ImageLoader.h"
#include "images/ImageBuffer.h"
#include "images/ImageCache.h"

#include "ImageTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs LoadImageFile on files copied into a test's own folder and checks the record, the result
// code, the status texts and the file dialogs that the headless host wrote down. The two pictures
// differ in size, so an image's width tells which file was read. An equal pointer shows that a
// listed record was used again. A dialog without a scripted answer counts as giving up, so a file
// has to be in place, or an answer scripted, before the load that needs it.
const char* const kRedGreen = "images/targa/pil_rgb_rle_topdown.tga"; // 9 x 6
const char* const kWide = "images/targa/netpbm_wide_rle.tga";         // 300 x 4

void CopyFixture(const char* fixture, const fs::path& to) {
    fs::copy_file(TestDataPath(fixture), to, fs::copy_options::overwrite_existing);
}

// The image list lives as long as the process, so every test loads names of its own folder.
class ImageLoaderTest : public ::testing::Test {
protected:
    // A new host for each test, so dialogs, status texts and scripted answers of an earlier one do
    // not count.
    void SetUp() override { host_ = &FreshHost(); }

    HeadlessHost* host_ = nullptr;
    ScratchFolder folder_;
};

} // namespace

TEST_F(ImageLoaderTest, OneRecordPerFileName) {
    CopyFixture(kRedGreen, folder_ / "Logo.tga");
    int result = -1;
    ImageBuffer* image = LoadImageFile(Text(folder_ / "Logo.tga"), 0, 0, &result);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(result, kImageLoadOk);
    EXPECT_EQ(image->width, 9);
    EXPECT_TRUE(image->flags & kImagePacked);
    EXPECT_TRUE(image->flags & kImageLoaded);
    EXPECT_EQ(image->frame, 0);
    // Names are compared without regard to case, in loading as well as in finding.
    EXPECT_EQ(LoadImageFile(Text(folder_ / "LOGO.TGA"), 0, 0), image);
    EXPECT_EQ(FindListedImage(Text(folder_ / "logo.tga")), image);

    ImageBuffer* unpacked = LoadImageFile(Text(folder_ / "other.tga"), 0, kLoadUnpacked);
    // The file does not exist yet. Failing once does not block the name: the same call succeeds
    // after the copy.
    EXPECT_EQ(unpacked, nullptr);
    CopyFixture(kRedGreen, folder_ / "other.tga");
    unpacked = LoadImageFile(Text(folder_ / "other.tga"), 0, kLoadUnpacked);
    ASSERT_NE(unpacked, nullptr);
    EXPECT_FALSE(unpacked->flags & kImagePacked);
    // One image is packed and the other is not, yet GetPixel gives the same colour.
    EXPECT_EQ(unpacked->GetPixel(3, 2), image->GetPixel(3, 2));
}

TEST_F(ImageLoaderTest, EmptyNameAndFrameMinusOneFail) {
    int result = 0;
    EXPECT_EQ(LoadImageFile(String(), 0, 0, &result), nullptr);
    EXPECT_EQ(result, kImageLoadBadFile);
    EXPECT_EQ(LoadImageFile("", 0, 0, &result), nullptr);
    EXPECT_EQ(result, kImageLoadBadFile);
    CopyFixture(kRedGreen, folder_ / "a.tga");
    // The file is there, so the frame number alone is the cause.
    EXPECT_EQ(LoadImageFile(Text(folder_ / "a.tga"), -1, 0, &result), nullptr);
    EXPECT_EQ(result, kImageLoadBadFile);
}

TEST_F(ImageLoaderTest, NumberedFramesOpenTheirOwnFiles) {
    CopyFixture(kRedGreen, folder_ / "walk0001.tga");
    CopyFixture(kWide, folder_ / "walk0012.tga");
    CopyFixture(kRedGreen, folder_ / "walk12345.tga");
    // The digits before the extension are replaced by the frame, padded to their width: 12 gives
    // walk0012, while 12345 outgrows the four digits and gives walk12345.
    String name = Text(folder_ / "walk0001.tga");

    ImageBuffer* image = LoadImageFile(name, 12, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->frame, 12);
    EXPECT_EQ(image->width, 300);
    // The record keeps the name it was asked for; only the status text names the frame's file. The
    // empty text after it clears the pane.
    EXPECT_STREQ(image->fileName.CStr(), name.CStr());
    EXPECT_EQ(host_->StatusTexts(), (std::vector<std::string>{"Loading [ walk0012.tga ]", ""}));
    EXPECT_EQ(host_->StatusPaneText(), "");

    EXPECT_EQ(LoadImageFile(name, 12345, 0), image);
    EXPECT_EQ(image->frame, 12345);
    EXPECT_EQ(image->width, 9);

    // A numbered frame without a file leaves the pixels of the last one and succeeds.
    int result = -1;
    EXPECT_EQ(LoadImageFile(name, 40, 0, &result), image);
    EXPECT_EQ(result, kImageLoadOk);
    EXPECT_EQ(image->frame, 12345);
    EXPECT_NE(image->rows, nullptr);
    EXPECT_TRUE(host_->FileDialogs().empty());
}

TEST_F(ImageLoaderTest, ShortNumberedNameIsTheSecondChoice) {
    CopyFixture(kWide, folder_ / "longtit5.tga");
    // The first choice, longtitle05.tga, does not exist. The second cuts the name so that it has
    // eight characters with the number: longtit and 5.
    ImageBuffer* image = LoadImageFile(Text(folder_ / "longtitle01.tga"), 5, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 300);
    EXPECT_EQ(image->frame, 5);
}

TEST_F(ImageLoaderTest, UnnumberedNameServesEveryFrame) {
    CopyFixture(kRedGreen, folder_ / "walk.tga");
    ImageBuffer* image = LoadImageFile(Text(folder_ / "walk.tga"), 5, 0);
    ASSERT_NE(image, nullptr);
    // Frame -1 marks pixels that belong to no frame in particular, so a request for another frame
    // finds nothing to read again.
    EXPECT_EQ(image->frame, -1);
    fs::remove(folder_ / "walk.tga");
    // Another frame reuses the pixels without reading (the file is gone).
    EXPECT_EQ(LoadImageFile(Text(folder_ / "walk.tga"), 7, 0), image);
    EXPECT_TRUE(host_->FileDialogs().empty());
}

TEST_F(ImageLoaderTest, SizeOnlyDefersThePixelsAndShowsNoStatus) {
    CopyFixture(kRedGreen, folder_ / "later.tga");
    ImageBuffer* image =
        LoadImageFile(Text(folder_ / "later.tga"), 0, kLoadSizeOnly | kLoadMetadata);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->rows, nullptr);
    EXPECT_EQ(image->width, 9);
    // White is what the metadata gives here, though no pixels were read.
    EXPECT_EQ(image->backgroundColor, 0x00FFFFFFu);
    EXPECT_TRUE(host_->StatusTexts().empty());
    // A later load without the size flag fills in the pixels of the same record.
    EXPECT_EQ(LoadImageFile(Text(folder_ / "later.tga"), 0, 0), image);
    EXPECT_NE(image->rows, nullptr);
}

TEST_F(ImageLoaderTest, UnrecognisedFiles) {
    WriteWholeFile(folder_ / "notes.tga", std::string(100, 'n'));
    int result = -1;
    EXPECT_EQ(LoadImageFile(Text(folder_ / "notes.tga"), 0, 0, &result), nullptr);
    EXPECT_EQ(result, kImageLoadBadFile);
    // A record made for a load that failed does not stay in the list.
    EXPECT_EQ(FindListedImage(Text(folder_ / "notes.tga")), nullptr);

    // A listed image whose file went bad stays listed, without pixels.
    CopyFixture(kRedGreen, folder_ / "went-bad.tga");
    ImageBuffer* image = LoadImageFile(Text(folder_ / "went-bad.tga"), 0, 0);
    ASSERT_NE(image, nullptr);
    // Without pixels the next load has to go to the file, which by then is damaged.
    image->FreePixels();
    WriteWholeFile(folder_ / "went-bad.tga", std::string(100, 'n'));
    EXPECT_EQ(LoadImageFile(Text(folder_ / "went-bad.tga"), 0, 0, &result), nullptr);
    EXPECT_EQ(result, kImageLoadBadFile);
    EXPECT_EQ(FindListedImage(Text(folder_ / "went-bad.tga")), image);
    EXPECT_EQ(image->rows, nullptr);
}

TEST_F(ImageLoaderTest, ZeroSizeEndsAs100) {
    WriteWholeFile(folder_ / "empty.tga", TargaHeaderBytes(2, 0, 0, 24) + std::string(26, '\0'));
    ImageBuffer image;
    // ReadImageFile works on a record directly, without the list, so the name is filled in by
    // hand.
    image.fileName = Text(folder_ / "empty.tga");
    EXPECT_EQ(ReadImageFile(image, 0, 0), kImageLoadNoMemory);
    // The size falls back to 100 by 100 so that it is never zero, but there are no rows behind it.
    EXPECT_EQ(image.width, 100);
    EXPECT_EQ(image.height, 100);
    EXPECT_EQ(image.rows, nullptr);
}

TEST_F(ImageLoaderTest, MissingFileGivenUpIsNotAskedForAgain) {
    int result = -1;
    EXPECT_EQ(LoadImageFile(Text(folder_ / "never.tga"), 0, 0, &result), nullptr);
    EXPECT_EQ(result, kImageLoadNotFound);
    EXPECT_EQ(FindListedImage(Text(folder_ / "never.tga")), nullptr);
    ASSERT_EQ(host_->FileDialogs().size(), 1u);
    // A search limited to position 0 finds the text only if the title starts with it.
    EXPECT_EQ(host_->FileDialogs()[0].title.rfind("Locate File: ", 0), 0u);

    CopyFixture(kRedGreen, folder_ / "gone.tga");
    ImageBuffer* image = LoadImageFile(Text(folder_ / "gone.tga"), 0, 0);
    ASSERT_NE(image, nullptr);
    image->FreePixels();
    fs::remove(folder_ / "gone.tga");
    // Giving up returns null this once and sets kImageMissing. The next load returns the record as
    // a success without asking, so the two dialogs are one for each file name.
    EXPECT_EQ(LoadImageFile(Text(folder_ / "gone.tga"), 0, 0, &result), nullptr);
    EXPECT_EQ(result, kImageLoadNotFound);
    EXPECT_TRUE(image->flags & kImageMissing);
    EXPECT_EQ(image->width, 100);
    EXPECT_EQ(image->height, 100);
    EXPECT_EQ(LoadImageFile(Text(folder_ / "gone.tga"), 0, 0, &result), image);
    EXPECT_EQ(result, kImageLoadOk);
    EXPECT_EQ(host_->FileDialogs().size(), 2u);
}

TEST_F(ImageLoaderTest, LocatedFileBecomesTheImagesName) {
    fs::create_directory(folder_ / "moved");
    CopyFixture(kWide, folder_ / "moved" / "found.tga");
    // The answer waits in the host until the load finds no file under the first name.
    host_->ScriptFileDialogAnswer((folder_ / "moved" / "found.tga").string());
    ImageBuffer* image = LoadImageFile(Text(folder_ / "found.tga"), 0, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_STREQ(image->fileName.CStr(), (folder_ / "moved" / "found.tga").string().c_str());
    EXPECT_EQ(image->width, 300);
    EXPECT_FALSE(image->flags & kImageMissing);
}

TEST_F(ImageLoaderTest, ConcurrentLoadsShareOneRecord) {
    CopyFixture(kWide, folder_ / "shared.tga");
    String name = Text(folder_ / "shared.tga");
    // One slot for each thread, sized before they start, so the threads write without a lock and
    // never move the vector.
    std::vector<ImageBuffer*> loaded(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < loaded.size(); ++i)
        threads.emplace_back([&, i] { loaded[i] = LoadImageFile(name, 0, 0); });
    // The slots may be read only after every thread has ended.
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_NE(loaded[0], nullptr);
    EXPECT_TRUE(std::all_of(loaded.begin(), loaded.end(),
                            [&](ImageBuffer* image) { return image == loaded[0]; }));
    int listed = 0;
    // Held during the walk, so that no other thread changes the links.
    std::lock_guard guard(ImageListLock());
    for (ImageBuffer* image = FirstListedImage(); image; image = image->next)
        listed += image->fileName.Equals(name);
    EXPECT_EQ(listed, 1);
}

// A listed image of another size that loses its file drops its pixels when the user gives up,
// so no row table outlives the size it was made for.
TEST_F(ImageLoaderTest, GivingUpOnAFileFreesThePixelsOfTheOldSize) {
    CopyFixture(kRedGreen, folder_ / "take5.tga");
    String name = Text(folder_ / "take1.tga");
    // Frame 5 of take1.tga is take5.tga, so the record gets pixels although no file has its own
    // name.
    ImageBuffer* image = LoadImageFile(name, 5, 0);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->width, 9);

    int result = -1;
    // Frame 0 means the named file itself. Its absence leads to Locate File, unlike a numbered
    // frame without a file, which keeps the old pixels.
    EXPECT_EQ(LoadImageFile(name, 0, 0, &result), nullptr);
    EXPECT_EQ(result, kImageLoadNotFound);
    EXPECT_TRUE(image->flags & kImageMissing);
    EXPECT_EQ(image->width, 100);
    EXPECT_EQ(image->rows, nullptr);
    EXPECT_EQ(image->palette, nullptr);
    // A trim visits the record once more. Rows left from the height of 6 would now be walked with
    // a height of 100.
    TrimImageCache();
}
