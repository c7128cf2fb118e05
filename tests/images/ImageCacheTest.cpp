// Releasing the pixels of listed images after a render and when memory runs short.
#include "images/ImageCache.h"
#include "foundation/MemoryPool.h"
#include "images/ImageBuffer.h"
#include "images/ImageLoader.h"

#include "ImageTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Loads copies of one picture under different names, marks some of them by flag or as the image in
// use, runs a release and looks at rows to see whose pixels are left. Only the pixels go: the
// records stay listed, so the pointers from Load can still be read after a release. The image in
// use is state that outlives a test, so TearDown clears it for the test thread. Marks have to be
// set before the release they are meant to affect.
class ImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override { FreshHost(); }
    void TearDown() override { SetImageInUse(nullptr); }

    ImageBuffer* Load(const char* name) {
        fs::path path = folder_ / name;
        fs::copy_file(TestDataPath("images/targa/netpbm_rgb_rle.tga"), path,
                      fs::copy_options::overwrite_existing);
        ImageBuffer* image = LoadImageFile(Text(path), 0, 0);
        EXPECT_NE(image, nullptr);
        EXPECT_NE(image->rows, nullptr);
        return image;
    }

    ScratchFolder folder_;
};

} // namespace

TEST_F(ImageCacheTest, TrimKeepsMarkedImagesAndTheCompleteImageInUse) {
    ImageBuffer* plain = Load("plain.tga");
    ImageBuffer* kept = Load("kept.tga");
    ImageBuffer* inUse = Load("in-use.tga");
    kept->flags |= kImageKeep;
    SetImageInUse(inUse);
    // Made without the loader, so it is not in the list that a trim goes through.
    ImageBuffer unlisted;
    ASSERT_TRUE(unlisted.Allocate(2, 2, 3, nullptr));

    TrimImageCache();
    EXPECT_EQ(plain->rows, nullptr);
    EXPECT_NE(kept->rows, nullptr);
    EXPECT_NE(inUse->rows, nullptr);
    EXPECT_NE(unlisted.rows, nullptr);

    // The image in use with a row missing is freed too.
    ImageFree(inUse->rows[0]);
    // Set to null after the release, so the trim finds the row missing and does not free it again.
    inUse->rows[0] = nullptr;
    TrimImageCache();
    EXPECT_EQ(inUse->rows, nullptr);

    // Freed images come back on their next load.
    EXPECT_EQ(LoadImageFile(Text(folder_ / "plain.tga"), 0, 0), plain);
    EXPECT_NE(plain->rows, nullptr);
}

TEST_F(ImageCacheTest, MemoryLimitPurgeTrimsTheImages) {
    ImageBuffer* image = Load("purged.tga");
    // The flag stands for a pending shortage; CheckMemoryLimit answers it with a trim and clears
    // it.
    SetLowMemoryFlag(1);
    CheckMemoryLimit();
    EXPECT_EQ(image->rows, nullptr);
    EXPECT_EQ(GetLowMemoryFlag(), 0);
}

TEST_F(ImageCacheTest, AfterARenderOnlyCachedImagesKeepTheirPixels) {
    ImageBuffer* cached = Load("cached.tga");
    ImageBuffer* transient = Load("transient.tga");
    // Loaded images carry this flag already, so removing it is what sets the two apart.
    transient->flags &= ~kImageCache;
    SetImageInUse(cached);
    ReleaseAllImagePixels();
    EXPECT_NE(cached->rows, nullptr);
    EXPECT_EQ(transient->rows, nullptr);
    EXPECT_EQ(GetImageInUse(), nullptr);
}

TEST_F(ImageCacheTest, EachThreadHasItsOwnImageInUseAndTrimKeepsThemAll) {
    ImageBuffer* mine = Load("mine.tga");
    ImageBuffer* workers = Load("workers.tga");
    ImageBuffer* idle = Load("idle.tga");
    SetImageInUse(mine);
    // Starts as a real image, so the null found later must have come from the worker.
    ImageBuffer* seenByWorker = mine;
    std::thread worker([&] {
        seenByWorker = GetImageInUse();
        SetImageInUse(workers);
        // Runs while both threads have an image in use, and must spare the one of the other thread
        // too.
        TrimImageCache();
    });
    worker.join();
    EXPECT_EQ(seenByWorker, nullptr);
    EXPECT_EQ(GetImageInUse(), mine);
    EXPECT_NE(mine->rows, nullptr);
    EXPECT_NE(workers->rows, nullptr);
    EXPECT_EQ(idle->rows, nullptr);

    // A render's end forgets them all.
    ReleaseAllImagePixels();
    EXPECT_EQ(GetImageInUse(), nullptr);
    TrimImageCache();
    EXPECT_EQ(workers->rows, nullptr);
}
