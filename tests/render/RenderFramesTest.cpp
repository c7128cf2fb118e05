// Rendering frame ranges to files: which frames are rendered, shown and written, the names of
// numbered Targa files and the frames of AVI movies read back by independent readers against
// the frames the image window showed, the output gamma, a stop from another thread, files that
// cannot be written, and memory over a long range.
#include "IndependentReaders.h"
#include "ModelViewPreferenceScope.h"
#include "SceneTestSupport.h"

#include "app/SchemeItems.h"
#include "display/D3DGABuffer.h"
#include "display/GABuffer.h"
#include "foundation/MemoryPool.h"
#include "images/AviWriter.h"
#include "images/DibBlock.h"
#include "platform/Profile.h"
#include "render/output/RenderFileInfo.h"
#include "render/output/RenderFilePanel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr int kFramesWidth = 24, kFramesHeight = 18;

// A placed object that draws nothing but notes the time of each frame it is drawn in; the
// scene driver tests the abort bit after it.
class QuietObject : public ScriptObject {
public:
    int Draw(TessellationContext& context, int, RenderKind) override {
        if (times.empty() || times.back() != context.renderInfo.time)
            times.push_back(context.renderInfo.time);
        return 0;
    }
    std::vector<float> times;
};

// Settings whose background changes with the frame, so that each frame's file can be told
// from the others.
class FrameColoredSettings : public RenderFileInfo {
public:
    using RenderFileInfo::RenderFileInfo;
    ColorBytes GetBackgroundColor() const override {
        const int frame = static_cast<int>(time);
        return {static_cast<std::uint8_t>(20 * frame), 128,
                static_cast<std::uint8_t>(250 - 9 * frame), 0};
    }
};

// The render panel as the loop sees it: an image window with a display buffer, and a record
// of every frame it was shown, as top-down RGB rows read back from that buffer.
class RecordingPanel : public RenderFilePanel {
public:
    RecordingPanel() {
        window_.reset(GetApp().Driver->NewRenderBuffer());
        if (window_)
            window_->Create(kFramesWidth, kFramesHeight, true, false);
    }
    void BeginFrameStatus(RenderFileInfo&) override {
        ++begun;
        if (onBegin)
            onBegin(begun);
    }
    void EndFrameStatus(RenderFileInfo& settings) override {
        ended.push_back(settings.time);
        writerOpenAtEnd.push_back(IsAviWriterOpen());
        shown.push_back(Shown());
    }
    void DrawIntoImageWindow(const std::function<void(GABuffer&)>& draw) override {
        ++draws;
        if (window_)
            draw(*window_);
    }
    void InvalidateImageWindow() override { ++invalidations; }

    // The window's picture now.
    std::string Shown() const {
        std::unique_ptr<DibBlock, void (*)(DibBlock*)> block(
            AllocDib24(kFramesWidth, kFramesHeight), FreeDib);
        std::string rgb;
        if (!block || !window_ || !window_->ReadToDIB(block.get()))
            return rgb;
        for (int y = 0; y < kFramesHeight; ++y) {
            const std::uint8_t* row = block->TopDownRow(y);
            for (int x = 0; x < kFramesWidth; ++x)
                rgb += {char(row[3 * x + 2]), char(row[3 * x + 1]), char(row[3 * x])};
        }
        return rgb;
    }

    int begun = 0;
    int draws = 0;
    int invalidations = 0;
    std::vector<float> ended;
    std::vector<bool> writerOpenAtEnd;
    std::vector<std::string> shown;
    std::function<void(int)> onBegin;

private:
    std::unique_ptr<GABuffer> window_;
};

// A bitmap row's pixels as top-down RGB rows (bitmaps store them bottom-up as blue, green, red).
std::string MovieFrameAsShown(const std::string& bytes) {
    const std::size_t stride = std::size_t(kFramesWidth) * 3;
    std::string rgb;
    for (int y = kFramesHeight - 1; y >= 0; --y)
        for (int x = 0; x < kFramesWidth; ++x) {
            const char* bgr = bytes.data() + y * stride + 3 * x;
            rgb += {bgr[2], bgr[1], bgr[0]};
        }
    return rgb;
}

class RenderFrames : public ModelFileTest {
protected:
    void SetUp() override {
        ModelFileTest::SetUp();
        DefaultMemoryProfile().Clear();
        // The editor's background, which no frame shows.
        savedBackground_ = SchemeItemTable()[kSchemeBackground].colour;
        SchemeItemTable()[kSchemeBackground].colour = 0x00604020;
        scene_ = Chor::ChorWithFlag(false);
        ASSERT_TRUE(scene_);
        object_ = new QuietObject;
        scene_->AppendChild(object_);
        source_.sceneRoot = scene_;
        SetUpParallelView(source_, kFramesWidth, 6);
        source_.width = kFramesWidth;
        source_.height = kFramesHeight;
    }
    void TearDown() override {
        CloseAviWriter();
        delete scene_;
        SchemeItemTable()[kSchemeBackground].colour = savedBackground_;
        DefaultMemoryProfile().Clear();
        ModelFileTest::TearDown();
    }

    // Settings for `first` to `last` by `step`, written under `name` in the scratch folder.
    template <class Settings = FrameColoredSettings>
    std::unique_ptr<Settings> Make(RenderFilePanel& panel, int first, int last, int step,
                                   int format, const char* name = "Untitled.tga", int quality = 4) {
        auto settings = std::make_unique<Settings>(panel);
        panel.qualityPreset = quality;
        settings->width = kFramesWidth;
        settings->height = kFramesHeight;
        settings->startFrame = static_cast<std::int16_t>(first);
        settings->endFrame = static_cast<std::int16_t>(last);
        settings->stepFrame = static_cast<std::int16_t>(step);
        settings->fileFormat = format;
        settings->fileName = ScratchPath(name);
        settings->ApplyQualityPreset();
        return settings;
    }
    std::vector<std::string> FilesWritten() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(scratch_.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string DecodedTarga(const std::string& name) {
        RgbPicture picture = DecodeTargaWithTgatoppm(scratch_ / name);
        EXPECT_EQ(picture.width, kFramesWidth) << name;
        EXPECT_EQ(picture.height, kFramesHeight) << name;
        return picture.rgb;
    }
    std::vector<std::string> MovieFrames(const std::string& name) {
        std::vector<std::string> frames;
        for (const std::string& bytes : WalkRiffMovie(ReadWholeFile(scratch_ / name)))
            frames.push_back(MovieFrameAsShown(bytes));
        return frames;
    }

    InstalledDisplayDriver driver_;
    // The frames show the scene alone.
    ModelViewPreferenceScope noGrid_{false, 5.0f};
    ModelRenderInfo source_;
    Chor* scene_ = nullptr;
    QuietObject* object_ = nullptr;
    std::uint32_t savedBackground_ = 0;
};

TEST_F(RenderFrames, EachRangeRendersItsFramesAndWritesThemInOrder) {
    struct Case {
        int first, last, step, format, quality;
        std::vector<float> frames;
        std::vector<std::string> files;
        int blurType = 0, fieldType = 0;
    };
    const std::string movie = "Untitled.tga";
    const std::vector<std::string> three = {"Untitled1.tga", "Untitled2.tga", "Untitled3.tga"};
    // Quality 4 is final, 1 wireframe. Streak blur (1) keeps one image over the range; strobe
    // blur (2) and field rendering are kept but change nothing; a movie chosen by "MOV"
    // (format 2) is rendered and shown, never written.
    const Case cases[] = {
        {5, 3, 1, kRenderFileTarga, 4, {}, {}},
        {4, 4, 1, kRenderFileTarga, 4, {4}, {"Untitled4.tga"}},
        {1, 3, 1, kRenderFileTarga, 4, {1, 2, 3}, three},
        {1, 3, 1, kRenderFileTarga, 1, {1, 2, 3}, three},
        {1, 3, 1, kRenderFileTarga, 4, {1, 2, 3}, three, 2, 1},
        {1, 3, 1, kRenderFileTarga, 4, {1, 2, 3}, three, 1},
        {1, 3, 1, kRenderFileAvi, 4, {1, 2, 3}, {movie}, 1},
        {1, 6, 2, kRenderFileAvi, 4, {1, 3, 5}, {movie}},
        {1, 3, 0, kRenderFileAvi, 4, {1, 2, 3}, {movie}},
        {1, 6, 2, kRenderFileAvi, 1, {1, 3, 5}, {movie}},
        {2, 2, 1, kRenderFileAvi, 4, {2}, {movie}},
        {1, 3, 1, kRenderFileMov, 4, {1, 2, 3}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last) + " step " +
                     std::to_string(c.step) + " format " + std::to_string(c.format) + " quality " +
                     std::to_string(c.quality) + " blur " + std::to_string(c.blurType));
        for (const auto& entry : fs::directory_iterator(scratch_.Path()))
            fs::remove(entry.path());
        RecordingPanel panel;
        auto settings = Make(panel, c.first, c.last, c.step, c.format, "Untitled.tga", c.quality);
        settings->blurType = c.blurType;
        settings->fieldType = c.fieldType;
        object_->times.clear();
        ASSERT_EQ(settings->RenderToFiles(source_, 1.0f), 1);
        EXPECT_TRUE(settings->HasOption(kRenderFileSucceeded));
        EXPECT_EQ(panel.ended, c.frames);
        EXPECT_EQ(object_->times, c.frames);
        EXPECT_EQ(panel.begun, static_cast<int>(c.frames.size()));
        EXPECT_EQ(panel.draws, static_cast<int>(c.frames.size()));
        EXPECT_EQ(FilesWritten(), c.files);
        EXPECT_FALSE(IsAviWriterOpen());
        // The streak blur's image lives for the range, every other one for its frame.
        EXPECT_EQ(settings->frameBuffer.Image(), nullptr);
        if (c.format == kRenderFileTarga) {
            for (std::size_t i = 0; i < c.files.size(); ++i)
                EXPECT_EQ(DecodedTarga(c.files[i]), panel.shown[i]) << c.files[i];
        } else if (c.format == kRenderFileAvi) {
            EXPECT_EQ(MovieFrames(movie), panel.shown);
            // The movie is closed by its last frame, not only when the loop ends.
            std::vector<bool> open(c.frames.size(), true);
            open.back() = false;
            EXPECT_EQ(panel.writerOpenAtEnd, open);
        }
        // A frame of any quality is its own background at that frame everywhere, not the
        // scheme's of the editor.
        for (std::size_t i = 0; i < panel.shown.size(); ++i) {
            const std::string& rgb = panel.shown[i];
            ASSERT_EQ(rgb.size(), std::size_t(kFramesWidth * kFramesHeight * 3));
            const int frame = static_cast<int>(c.frames[i]);
            const std::string background = {char(20 * frame), char(128), char(250 - 9 * frame)};
            std::size_t matching = 0;
            for (std::size_t at = 0; at < rgb.size(); at += 3)
                matching += rgb.compare(at, 3, background) == 0;
            EXPECT_EQ(matching, std::size_t(kFramesWidth * kFramesHeight)) << "frame " << frame;
        }
    }
}

// The key colour and gamma a written Targa file carries in its extension area.
struct TargaExtension {
    std::uint8_t key[4];
    int gammaNumerator, gammaDenominator;
};
TargaExtension ExtensionOf(const std::string& file) {
    auto u32 = [&](std::size_t at) {
        std::uint32_t value = 0;
        std::memcpy(&value, file.data() + at, 4);
        return value;
    };
    TargaExtension extension{};
    if (file.size() < 26)
        return extension;
    const std::size_t area = u32(file.size() - 26);
    if (area + 482 > file.size())
        return extension;
    std::memcpy(extension.key, file.data() + area + 470, 4);
    extension.gammaNumerator = std::uint8_t(file[area + 478]) | std::uint8_t(file[area + 479]) << 8;
    extension.gammaDenominator = std::uint8_t(file[area + 480]) | std::uint8_t(file[area + 481])
                                                                      << 8;
    return extension;
}

TEST_F(RenderFrames, TheOutputGammaCorrectsTheBackgroundColourOfFinalFramesOnly) {
    SchemeItemTable()[kSchemeBackground].colour = 0x00808080;
    struct Case {
        int quality;
        float gamma;
        int key, gammaField;
    };
    // trunc(pow(128 / 255, 2.2) x 255 + 0.5) = 56; a non-final frame keeps gamma 1.
    // A gamma typed by hand far out of range saturates the colour and the file's field.
    const Case cases[] = {{4, 2.2f, 56, 22},
                          {4, 1.0f, 128, 10},
                          {1, 2.2f, 128, 10},
                          {4, -1.0f, 255, 0},
                          {4, 1e9f, 0, 65535}};
    for (const Case& c : cases) {
        SCOPED_TRACE("quality " + std::to_string(c.quality) + " gamma " + std::to_string(c.gamma));
        RecordingPanel panel;
        auto settings =
            Make<RenderFileInfo>(panel, 1, 1, 1, kRenderFileTarga, "Gamma.tga", c.quality);
        settings->gammaCorrection = c.gamma;
        ASSERT_EQ(settings->RenderToFiles(source_, 1.0f), 1);
        const TargaExtension extension = ExtensionOf(ReadWholeFile(scratch_ / "Gamma1.tga"));
        for (int i = 1; i < 4; ++i)
            EXPECT_EQ(extension.key[i], c.key) << i;
        EXPECT_EQ(extension.gammaNumerator, c.gammaField);
        EXPECT_EQ(extension.gammaDenominator, 10);
        // The background pixels themselves are written as the scene's colour.
        const std::string rgb = DecodedTarga("Gamma1.tga");
        EXPECT_EQ(rgb, std::string(rgb.size(), char(128)));
        EXPECT_EQ(rgb, panel.shown.at(0));
    }
}

TEST_F(RenderFrames, AStopFromAnotherThreadKeepsTheFramesFinishedBeforeIt) {
    struct Case {
        int format, stopAt;
        std::vector<float> finished;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {kRenderFileTarga, 3, {1, 2}, {"Untitled1.tga", "Untitled2.tga"}},
        {kRenderFileAvi, 3, {1, 2}, {"Untitled.tga"}},
        {kRenderFileAvi, 1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("format " + std::to_string(c.format) + " stopped in frame " +
                     std::to_string(c.stopAt));
        for (const auto& entry : fs::directory_iterator(scratch_.Path()))
            fs::remove(entry.path());
        RecordingPanel panel;
        auto settings = Make(panel, 1, 5, 1, c.format);
        panel.onBegin = [&](int frame) {
            if (frame == c.stopAt)
                std::thread([&] { settings->SetFlags(kRenderAbort); }).join();
        };
        EXPECT_EQ(settings->RenderToFiles(source_, 1.0f), 1);
        EXPECT_TRUE(settings->HasOption(kRenderFileSucceeded));
        EXPECT_EQ(panel.begun, c.stopAt);
        EXPECT_EQ(panel.ended, c.finished);
        EXPECT_EQ(FilesWritten(), c.files);
        EXPECT_FALSE(IsAviWriterOpen());
        if (c.format == kRenderFileTarga) {
            for (std::size_t i = 0; i < c.files.size(); ++i)
                EXPECT_EQ(DecodedTarga(c.files[i]), panel.shown.at(i));
        } else if (!c.files.empty()) {
            EXPECT_EQ(MovieFrames(c.files[0]), panel.shown);
        }
    }
}

TEST_F(RenderFrames, AFrameThatCannotBeWrittenStopsTheRangeAndKeepsTheFilesBefore) {
    fs::create_directory(scratch_ / "Untitled2.tga");
    RecordingPanel panel;
    auto settings = Make(panel, 1, 3, 1, kRenderFileTarga);
    settings->SetOptions(kRenderFileSucceeded, true);
    EXPECT_EQ(settings->RenderToFiles(source_, 1.0f), 0);
    EXPECT_FALSE(settings->HasOption(kRenderFileSucceeded));
    EXPECT_EQ(panel.begun, 2);
    EXPECT_EQ(panel.ended, std::vector<float>{1});
    EXPECT_EQ(DecodedTarga("Untitled1.tga"), panel.shown.at(0));
    const auto messages = host_->Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Unable to write " + (scratch_ / "Untitled2.tga").string() + ".");
}

// Targa files make their folder; a movie does not, and a folder that cannot be made (a file
// stands in its place) stops the range before anything is written.
TEST_F(RenderFrames, AnOutputFolderThatCannotBeHadStopsWithAMessage) {
    WriteWholeFile(scratch_ / "taken", "a file, not a folder");
    struct Case {
        int format;
        const char* name;
        std::string message;
    };
    const Case cases[] = {
        {kRenderFileTarga, "taken/Untitled.tga",
         "Unable to write " + (scratch_ / "taken" / "Untitled1.tga").string() + "."},
        {kRenderFileAvi, "missing/Untitled.avi", "AVIFileOpen errror: 2."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_ = &FreshHost();
        RecordingPanel panel;
        auto settings = Make(panel, 1, 3, 1, c.format, c.name);
        EXPECT_EQ(settings->RenderToFiles(source_, 1.0f), 0);
        EXPECT_FALSE(settings->HasOption(kRenderFileSucceeded));
        EXPECT_EQ(panel.begun, 1);
        EXPECT_TRUE(panel.ended.empty());
        EXPECT_EQ(FilesWritten(), std::vector<std::string>{"taken"});
        const auto messages = host_->Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, c.message);
    }
    RecordingPanel panel;
    auto settings = Make(panel, 1, 2, 1, kRenderFileTarga, "made/Untitled.tga");
    EXPECT_EQ(settings->RenderToFiles(source_, 1.0f), 1);
    EXPECT_TRUE(fs::exists(scratch_ / "made" / "Untitled2.tga"));
}

TEST_F(RenderFrames, NothingIsRenderedWithoutARenderBufferOrWithNothingToShow) {
    RecordingPanel panel;
    auto settings = Make(panel, 1, 3, 1, kRenderFileTarga);
    // A preview with the image window off has nothing to do.
    panel.showRender = false;
    EXPECT_EQ(settings->RenderFrames(0, 1), 1);
    EXPECT_EQ(panel.begun, 0);
    // A preview with it on renders and shows without writing.
    panel.showRender = true;
    ASSERT_TRUE(settings->SetViewRect(0, 0, kFramesWidth - 1, kFramesHeight - 1));
    EXPECT_EQ(settings->RenderFrames(0, 1), 1);
    EXPECT_EQ(panel.ended, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(panel.draws, 3);
    EXPECT_TRUE(FilesWritten().empty());
    // Without a render buffer the range is not started, and an earlier success is forgotten.
    settings->SetOptions(kRenderFileSucceeded, true);
    delete settings->renderBuffer;
    settings->renderBuffer = nullptr;
    EXPECT_EQ(settings->RenderToFiles(source_, 1.0f), 0);
    EXPECT_FALSE(settings->HasOption(kRenderFileSucceeded));
    EXPECT_EQ(panel.begun, 3);
}

// A shaded model above the middle: the files read back by the independent readers are the
// pictures shown, which a file turned upside down would not be.
TEST_F(RenderFrames, AModelsFramesAreWrittenAsTheyWereShown) {
    FigureCache* model =
        Load(WriteScratch("model.mdl", ReadWholeFile(TestDataPath("render/TwoCurvedPatches.mdl"))));
    ASSERT_TRUE(model);
    ASSERT_EQ(model->FindPatches(), 1);
    Figure* figure = Figure::FigureFromCache(model, scene_, true);
    ASSERT_TRUE(figure);
    figure->restMatrix.row[1].w = 0.7f;
    fs::remove(scratch_ / "model.mdl");
    for (int format : {kRenderFileTarga, kRenderFileAvi}) {
        SCOPED_TRACE(format);
        RecordingPanel panel;
        auto settings = Make(panel, 1, 2, 1, format, "Model.tga");
        ASSERT_EQ(settings->RenderToFiles(source_, 1.0f), 1);
        ASSERT_EQ(panel.shown.size(), 2u);
        const std::string& picture = panel.shown[0];
        std::string upsideDown;
        for (int y = kFramesHeight - 1; y >= 0; --y)
            upsideDown += picture.substr(std::size_t(y) * kFramesWidth * 3, kFramesWidth * 3);
        EXPECT_NE(picture, upsideDown);
        if (format == kRenderFileTarga) {
            EXPECT_EQ(DecodedTarga("Model1.tga"), panel.shown[0]);
            EXPECT_EQ(DecodedTarga("Model2.tga"), panel.shown[1]);
        } else {
            EXPECT_EQ(MovieFrames("Model.tga"), panel.shown);
        }
    }
}

// A final frame is made in the frame buffer; only frames drawn in the render buffer need its
// picture and depth plane.
TEST_F(RenderFrames, OnlyFramesDrawnInTheRenderBufferGiveItAPictureAndDepthPlane) {
    FigureCache* model =
        Load(WriteScratch("model.mdl", ReadWholeFile(TestDataPath("render/TwoCurvedPatches.mdl"))));
    ASSERT_TRUE(model);
    ASSERT_EQ(model->FindPatches(), 1);
    ASSERT_TRUE(Figure::FigureFromCache(model, scene_, true));
    fs::remove(scratch_ / "model.mdl");
    // Quality 4 is final, 2 quick shaded.
    for (const auto& [quality, depth] : {std::pair{4, false}, std::pair{2, true}}) {
        SCOPED_TRACE(quality);
        RecordingPanel panel;
        auto settings = Make(panel, 1, 1, 1, kRenderFileTarga, "Depth.tga", quality);
        ASSERT_EQ(settings->RenderToFiles(source_, 1.0f), 1);
        auto* buffer = dynamic_cast<D3DGABuffer*>(settings->renderBuffer);
        ASSERT_TRUE(buffer);
        EXPECT_EQ(buffer->HasPicture(), depth);
        EXPECT_EQ(buffer->HasDepth(), depth);
        EXPECT_EQ(DecodedTarga("Depth1.tga"), panel.shown.at(0));
    }
}

TEST_F(RenderFrames, MemoryStaysFlatOverALongRange) {
    FigureCache* model =
        Load(WriteScratch("model.mdl", ReadWholeFile(TestDataPath("render/TwoCurvedPatches.mdl"))));
    ASSERT_TRUE(model);
    ASSERT_EQ(model->FindPatches(), 1);
    ASSERT_TRUE(Figure::FigureFromCache(model, scene_, true));
    fs::remove(scratch_ / "model.mdl");
    RecordingPanel panel;
    auto settings = Make(panel, 1, 20, 1, kRenderFileTarga);
    ASSERT_EQ(settings->RenderToFiles(source_, 1.0f), 1);
    const std::size_t afterFew = GetPoolTotal();
    settings->endFrame = 300;
    ASSERT_EQ(settings->RenderToFiles(source_, 1.0f), 1);
    EXPECT_EQ(GetPoolTotal(), afterFew);
    EXPECT_EQ(settings->frameBuffer.Image(), nullptr);
    // The model was in the picture, not only the background.
    const std::string& last = panel.shown.back();
    EXPECT_NE(last.find_first_not_of(last.substr(0, 3)), std::string::npos);
}

} // namespace
