// The pictures of the toolbar buttons: one of its own for every button of a bar, none blank, a
// disabled form that differs, and the same with no icon theme to be found.
#include "TestSupport.h"

#include "app/VeskApp.h"
#include "platform/Profile.h"
#include "platform/ids/CommandIds.h"
#include "shell/frame/BarBitmaps.h"
#include "shell/frame/CMainFrame.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace {

// Checks that toolbar pictures can be told apart, both as icons on the main frame's bars and as
// strips taken straight from ToolBarBitmap. One helper judges whether a single picture shows a
// drawing and another cuts a strip into button-sized images; the shared bitmap check combines them
// and compares every pair within a bitmap. The fixture installs a fresh app around each test,
// while the frame is built only by the test that needs its bars. The second test repeats the
// bitmap check with the icon theme search paths pointed at a scratch folder.
const QSize kButtonImage(kButtonImageWidth, kButtonImageHeight);

// A picture shows something: enough visible pixels, in more than one colour.
bool ShowsADrawing(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    int visible = 0;
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 64) {
                // Alpha runs from 0 to 255, so a pixel about a quarter opaque or less counts
                // neither as visible nor towards the colours.
                ++visible;
                colours.insert(image.pixel(x, y));
            }
    // A block of one colour fails however large it is, and so do two colours spread over only 11
    // pixels.
    return visible >= 12 && colours.size() >= 2;
}

std::vector<QImage> ImagesOfStrip(const QImage& strip) {
    std::vector<QImage> images;
    // Only whole images are cut: a remainder narrower than a button is dropped, and a null strip,
    // whose width is 0, gives an empty list.
    for (int x = 0; x + kButtonImageWidth <= strip.width(); x += kButtonImageWidth)
        images.push_back(strip.copy(x, 0, kButtonImageWidth, kButtonImageHeight)
                             .convertToFormat(QImage::Format_ARGB32));
    return images;
}

// Every image of every bar bitmap shows a drawing and differs from the other images of its bitmap.
void ExpectDistinctPicturesInEveryBitmap() {
    // Each bitmap id stands with the number of images its strip must cut into, so 133 has to give
    // exactly 12.
    const std::pair<int, int> bitmaps[] = {{133, 12}, {130, 34}, {132, 5}, {265, 7}, {136, 3}};
    for (const auto& [id, count] : bitmaps) {
        const std::vector<QImage> images = ImagesOfStrip(ToolBarBitmap(id));
        // A wrong count leaves this helper at once, so later bitmaps go unchecked while the
        // calling test carries on.
        ASSERT_EQ(static_cast<int>(images.size()), count) << "bitmap " << id;
        for (std::size_t i = 0; i < images.size(); ++i) {
            EXPECT_TRUE(ShowsADrawing(images[i])) << "bitmap " << id << " image " << i;
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_NE(images[i], images[j]) << "bitmap " << id << " images " << j << ", " << i;
        }
    }
}

class BarPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshHost();
        DefaultMemoryProfile().Clear();
        InstallApp(&app);
    }
    void TearDown() override {
        // The frame is destroyed while the app is still installed.
        frame.reset();
        InstallApp(nullptr);
        DefaultMemoryProfile().Clear();
    }
    CVeskApp app;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(BarPicturesTest, EveryButtonOfABarShowsAPictureOfItsOwnWithADisabledForm) {
    frame = std::make_unique<CMainFrame>();
    ASSERT_TRUE(frame->LoadFrame(kMainFrameResource));
    for (CToolBar* bar : frame->ToolBars()) {
        // Started anew for each bar, so a picture may recur on another bar but not twice on one.
        std::vector<QImage> seen;
        for (QAction* action : bar->actions()) {
            if (action->isSeparator())
                continue;
            const int command = action->data().toInt();
            const QImage normal = action->icon().pixmap(kButtonImage).toImage();
            const QImage disabled = action->icon().pixmap(kButtonImage, QIcon::Disabled).toImage();
            EXPECT_TRUE(ShowsADrawing(normal)) << command;
            EXPECT_TRUE(ShowsADrawing(disabled)) << command;
            EXPECT_NE(normal, disabled) << command;
            for (const QImage& other : seen)
                EXPECT_NE(normal, other) << command;
            seen.push_back(normal);
        }
        EXPECT_FALSE(seen.empty()) << bar->windowTitle().toStdString();
    }
    ExpectDistinctPicturesInEveryBitmap();
}

TEST_F(BarPicturesTest, WithoutAnIconThemeEveryPictureIsDrawn) {
    ExpectDistinctPicturesInEveryBitmap();
    const QImage themed = ToolBarBitmap(133);
    const QStringList searchPaths = QIcon::themeSearchPaths();
    ScratchFolder noThemes;
    QIcon::setThemeSearchPaths({QString::fromStdString(noThemes.Path().string())});
    ExpectDistinctPicturesInEveryBitmap();
    const QImage drawn = ToolBarBitmap(133);
    // Restored before the theme is looked up: the paths are process-wide, and hasThemeIcon must
    // search the ones that themed was made under.
    QIcon::setThemeSearchPaths(searchPaths);
    // Where the theme was found, its pictures were the ones shown.
    if (QIcon::hasThemeIcon(QStringLiteral("document-open"))) {
        EXPECT_NE(themed, drawn);
    }
}

} // namespace
