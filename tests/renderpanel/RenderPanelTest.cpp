// The render panel as a user runs it off screen, over a view through the example shot's camera:
// the command that opens it, the Output and Options pages driven with keys and clicks, Show
// Render and the zoom, a range rendered to Targa files and compared with the command-line
// renderer's (also after keys changed at the frame the view shows), Stop answered either way,
// closing, and a folder that cannot be made.
#include "ModalScript.h"
#include "ProgramWindowFixture.h"
#include "TestSupport.h"

#include "BuildOutputs.h"
#include "IndependentReaders.h"
#include "animation/ActionCacheContainer.h"
#include "animation/SkeletalChannel.h"
#include "app/Project.h"
#include "app/VeskApp.h"
#include "app/ViewNavigation.h"
#include "choreography/Chor.h"
#include "choreography/LightCache.h"
#include "foundation/ProfileHelpers.h"
#include "framework/CToolBar.h"
#include "framework/CompressorDialog.h"
#include "framework/MovieWindow.h"
#include "framework/PanelControls.h"
#include "images/AviSettings.h"
#include "images/AviWriter.h"
#include "images/DibBlock.h"
#include "images/FourCC.h"
#include "platform/ids/CommandIds.h"
#include "render/RenderHost.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "render/output/RenderFileInfo.h"
#include "renderpanel/CRenderPage.h"
#include "renderpanel/CRenderPanel.h"
#include "renderpanel/RenderPanelResources.h"
#include "renderpanel/RenderToFileCommand.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace {

// The shot's choreography as its document shows it.
class PanelShotDocument : public CVeskDoc {
public:
    explicit PanelShotDocument(Chor* chor) {
        rootObject = chor;
        scene = chor;
    }
};

// A view of the choreography that offers "Render to a file" as the editors' views do.
class PanelShotView : public CVeskView {
public:
    PanelShotView() : CVeskView(new ChorRenderInfo) { BindRenderToFile(*this); }
    void OnDraw() override { DrawView(); }
    // The frame the view shows, as a choreography window's Frame bar sets it.
    float GetViewTime() override { return shownFrame; }
    float shownFrame = 1;
    // Runs after each render of the view.
    void DrawOverlays() override {
        ++draws;
        CVeskView::DrawOverlays();
    }
    int draws = 0;
};

// Runs the command-line renderer; true when it exits 0.
bool RunCommandLineRenderer(const std::vector<std::string>& arguments) {
    std::vector<std::string> words = {VeskRenderProgramFile()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The colour bytes of two pictures of one size that differ by more than dither does.
int ApartBeyondDither(const RgbPicture& one, const RgbPicture& other) {
    int apart = 0;
    for (std::size_t i = 0; i < one.rgb.size() && i < other.rgb.size(); ++i)
        apart += std::abs(static_cast<unsigned char>(one.rgb[i]) -
                          static_cast<unsigned char>(other.rgb[i])) > 2;
    return apart;
}

class RenderPanelTest : public ProgramWindowFixture {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(OpenThroughCamera(ExamplePath("Shot.prj"))); }
    // The program started on the project, and a view of its choreography through its camera.
    void OpenThroughCamera(const std::filesystem::path& project) {
        ASSERT_NO_FATAL_FAILURE(StartProgram(project.string()));
        Chor* chor = nullptr;
        for (VeskObject* child = GetCurrentProject()->GetFirstChild(); child && !chor;
             child = child->GetNextSibling())
            chor = dynamic_cast<Chor*>(child);
        ASSERT_NE(chor, nullptr);
        view = new PanelShotView;
        ASSERT_NO_FATAL_FAILURE(OpenViewWindow(new PanelShotDocument(chor), "Shot", view));
        view->SetViewAngle(kFirstCameraViewIndex);
        ASSERT_NE(view->renderInfo->camera, nullptr);
    }
    void TearDown() override {
        panel.reset();
        ProgramWindowFixture::TearDown();
    }

    // The panel made as the command makes it, but shown without a modal loop of its own, so
    // that the test drives it.
    void OpenPanel() {
        panel = std::make_unique<CRenderPanel>(kDialogRenderPanel, nullptr);
        panel->SetSourceView(view);
        ASSERT_TRUE(panel->Create(nullptr));
        QApplication::processEvents();
    }
    CRenderPage& Page() { return *panel->CurrentPage(); }
    QLineEdit* Edit(int id) { return qobject_cast<QLineEdit*>(Page().GetDlgItem(id)); }
    QAbstractButton* Button(int id) {
        return qobject_cast<QAbstractButton*>(Page().GetDlgItem(id));
    }
    QAbstractButton* PanelButton(int id) {
        return qobject_cast<QAbstractButton*>(panel->GetDlgItem(id));
    }
    void Type(int id, const char* text) {
        QLineEdit* edit = Edit(id);
        ASSERT_NE(edit, nullptr) << id;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // The output: a small final render of frames `start` to `end` into `name` in the scratch
    // folder, Targa files.
    void SetRange(int start, int end, const std::string& name, int width = 160, int height = 120) {
        ASSERT_EQ(panel->GetCurrentPageKind(), kRenderPageOutput);
        RenderFileInfo& settings = panel->Settings();
        settings.fileName = (folder.Path() / (name + ".tga")).string().c_str();
        settings.fileFormat = kRenderFileTarga;
        Type(kOutputWidth, std::to_string(width).c_str());
        Type(kOutputHeight, std::to_string(height).c_str());
        Type(kOutputAspect, "1");
        Type(kOutputStart, std::to_string(start).c_str());
        Type(kOutputEnd, std::to_string(end).c_str());
        Type(kOutputStep, "1");
        ASSERT_TRUE(Page().UpdateData(true));
    }
    QListWidget& FrameList() {
        EXPECT_EQ(panel->GetCurrentPageKind(), kRenderPageStatus);
        return *qobject_cast<QListWidget*>(Page().GetDlgItem(kStatusFrames));
    }
    // Handles the panel's timers and posts until `done` holds, for at most two minutes.
    template <typename Done> bool WaitFor(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    bool WaitForLines(int count) {
        return WaitFor([&] {
            return panel->Statistics().FrameLines().size() >= static_cast<std::size_t>(count);
        });
    }
    bool WaitForIdle() {
        return WaitFor([&] { return !panel->IsRendering(); });
    }
    std::filesystem::path FramePath(const std::string& name, int frame) {
        return folder.Path() / (name + std::to_string(frame) + ".tga");
    }
    // The output: frames `start` to `end` into the movie `name`.avi in the scratch folder, with
    // the Output page made again so that it offers the movie's controls.
    void SetMovieRange(int start, int end, const std::string& name, int width = 160,
                       int height = 120) {
        ASSERT_NO_FATAL_FAILURE(SetRange(start, end, name, width, height));
        panel->Settings().fileName = (folder.Path() / (name + ".avi")).string().c_str();
        panel->Settings().fileFormat = kRenderFileAvi;
        ASSERT_EQ(panel->SelectPage(kRenderPageOptions), 1);
        ASSERT_EQ(panel->SelectPage(kRenderPageOutput), 1);
    }
    // The movie windows open, in the order they were made.
    std::vector<MovieWindow*> MovieWindows() {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::vector<MovieWindow*> movies;
        for (QWidget* child : main->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (auto* movie = dynamic_cast<MovieWindow*>(child))
                movies.push_back(movie);
        return movies;
    }

    PanelShotView* view = nullptr;
    std::unique_ptr<CRenderPanel> panel;
};

TEST_F(RenderPanelTest, RenderToFileOpensThePanelOverItsView) {
    ModalScript script;
    CRenderPanel* seen = nullptr;
    auto closePanel = [&](QDialog& dialog) {
        seen = dynamic_cast<CRenderPanel*>(&dialog);
        ASSERT_NE(seen, nullptr);
        EXPECT_EQ(seen->SourceView(), view);
        EXPECT_TRUE(dialog.isModal());
        EXPECT_EQ(dialog.parentWidget(), nullptr);
        // The window manager stacks it over the view's window all the same.
        ASSERT_NE(dialog.windowHandle(), nullptr);
        EXPECT_EQ(dialog.windowHandle()->transientParent(),
                  view->GetViewWindow()->window()->windowHandle());
        dialog.close();
    };
    script.Run(closePanel);
    ASSERT_TRUE(view->HandleCommand(kCommandRenderToFile));
    EXPECT_NE(seen, nullptr);

    // The Standard bar's button reaches the active view the same way, always enabled.
    seen = nullptr;
    script.Run(closePanel);
    main->UpdateCommandUI();
    QAction* button = main->StandardBar().FindButton(kCommandRenderToFile);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    button->trigger();
    EXPECT_NE(seen, nullptr);
}

TEST_F(RenderPanelTest, OutputPageTakesPresetsTypedValuesAndBrowse) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    ASSERT_EQ(panel->GetCurrentPageKind(), kRenderPageOutput);

    QTest::mouseClick(Button(1023), Qt::LeftButton); // "&D1"
    EXPECT_EQ(Edit(kOutputWidth)->text(), "720");
    EXPECT_EQ(Edit(kOutputHeight)->text(), "486");
    EXPECT_EQ(Edit(kOutputAspect)->text(), "0.91");
    EXPECT_EQ(panel->Settings().width, 720);
    Edit(kOutputAspect)->setFocus();
    Edit(kOutputStart)->setFocus();
    EXPECT_FLOAT_EQ(panel->Settings().aspect, 0.91f);

    // Typing into the width with "&Low" checked: "Custom" as soon as the edit has the focus.
    QTest::mouseClick(Button(1020), Qt::LeftButton);
    EXPECT_TRUE(Button(1020)->isChecked());
    QTest::mouseClick(Edit(kOutputWidth), Qt::LeftButton);
    EXPECT_TRUE(Button(kOutputResolutionCustom)->isChecked());
    EXPECT_FALSE(Button(1020)->isChecked());
    QTest::keyClicks(Edit(kOutputWidth), "0");
    EXPECT_EQ(Edit(kOutputWidth)->text(), "3200");

    // Values out of range are refused with the framework's message; each then goes back.
    ModalScript script;
    struct Refused {
        int page, id;
        const char* typed;
        const char* good;
        const char* message;
    } refused[] = {
        {kRenderPageOutput, kOutputWidth, "0", "320",
         "Please enter an integer between 1 and 32767."},
        {kRenderPageOutput, kOutputStep, "0", "1", "Please enter an integer between 1 and 32768."},
        {kRenderPageOutput, kOutputStart, "0", "1", "Please enter an integer between 1 and 32768."},
        // The last frame a range may end at is taken whole.
        {kRenderPageOutput, kOutputEnd, "32769", "32768",
         "Please enter an integer between 1 and 32768."},
        {kRenderPageOutput, kOutputFps, "301", "30", "Please enter an integer between 1 and 300."},
        {kRenderPageOutput, kOutputAspect, "0.005", "1000",
         "Please enter a number between 0.01 and 1000."},
        {kRenderPageOptions, kOptionShutter, "0", "180",
         "Please enter an integer between 1 and 360."},
        {kRenderPageOptions, kOptionShutter, "361", "360",
         "Please enter an integer between 1 and 360."},
    };
    for (const Refused& r : refused) {
        ASSERT_EQ(panel->SelectPage(r.page), 1);
        Edit(r.id)->setText(r.typed);
        script.Press(QMessageBox::Ok);
        EXPECT_FALSE(Page().UpdateData(true)) << r.typed;
        ASSERT_FALSE(script.Shown().isEmpty());
        EXPECT_EQ(script.Shown().last().toStdString(), r.message) << r.typed;
        Edit(r.id)->setText(r.good);
        EXPECT_TRUE(Page().UpdateData(true)) << r.good;
    }
    ASSERT_EQ(panel->SelectPage(kRenderPageOutput), 1);
    EXPECT_FLOAT_EQ(panel->Settings().aspect, 1000.0f);
    EXPECT_EQ(panel->Settings().endFrame, 32768);

    // Browse: the AVI filter and the name Walk.
    const std::string walk = (folder.Path() / "Walk").string();
    script.Run([&](QDialog& dialog) {
        auto& files = dynamic_cast<QFileDialog&>(dialog);
        for (const QString& filter : files.nameFilters())
            if (filter.contains("AVI"))
                files.selectNameFilter(filter);
        files.selectFile(QString::fromStdString(walk));
        dialog.accept();
    });
    QTest::mouseClick(Button(kOutputBrowse), Qt::LeftButton);
    EXPECT_EQ(std::string(panel->Settings().fileName.CStr()), walk + ".avi");
    EXPECT_EQ(panel->Settings().fileFormat, kRenderFileAvi);
    EXPECT_TRUE(Edit(kOutputFps)->isEnabled());
    EXPECT_TRUE(Button(kOutputCompression)->isEnabled());
    EXPECT_FALSE(Button(kOutputAlphaBuffer)->isEnabled());

    // A typed extension that names a type of the list is that type, whatever the type box
    // says; any other keeps the box's type and gets its extension.
    const struct {
        const char* typeBox;
        const char* typed;
        const char* saved;
        int format;
    } typedNames[] = {{"Targa", "movie.avi", "movie.avi", kRenderFileAvi},
                      {"Targa", "Shot.TGA", "Shot.tga", kRenderFileTarga},
                      {"AVI", "frame.tga", "frame.tga", kRenderFileTarga},
                      {"Targa", "take.two", "take.tga", kRenderFileTarga},
                      {"AVI", "Walk", "Walk.avi", kRenderFileAvi}};
    for (const auto& c : typedNames) {
        const std::string typed = (folder.Path() / c.typed).string();
        script.Run([&](QDialog& dialog) {
            auto& files = dynamic_cast<QFileDialog&>(dialog);
            for (const QString& filter : files.nameFilters())
                if (filter.contains(c.typeBox))
                    files.selectNameFilter(filter);
            files.selectFile(QString::fromStdString(typed));
            dialog.accept();
        });
        QTest::mouseClick(Button(kOutputBrowse), Qt::LeftButton);
        EXPECT_EQ(std::string(panel->Settings().fileName.CStr()),
                  (folder.Path() / c.saved).string())
            << c.typed;
        EXPECT_EQ(panel->Settings().fileFormat, c.format) << c.typed;
    }
}

TEST_F(RenderPanelTest, OptionsFollowTheQuality) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    ASSERT_EQ(panel->SelectPage(kRenderPageOptions), 1);
    const int finalOn[] = {kOptionDither, kOptionAntiAlias, kOptionReflections, kOptionShadows,
                           1340,          kOptionFlatShaded};
    QTest::mouseClick(Button(1022), Qt::LeftButton); // "&Final"
    EXPECT_TRUE(panel->Settings().HasFlag(kRenderFinal));
    for (int id : finalOn)
        EXPECT_TRUE(Button(id)->isEnabled()) << id;
    EXPECT_FALSE(Button(kOptionBones)->isEnabled());
    EXPECT_FALSE(Button(kOptionControlPoints)->isEnabled());

    QTest::mouseClick(Button(1019), Qt::LeftButton); // "&Wireframe"
    EXPECT_TRUE(panel->Settings().HasFlag(kRenderWireframe));
    EXPECT_FALSE(panel->Settings().HasFlag(kRenderFinal));
    for (int id : finalOn)
        EXPECT_FALSE(Button(id)->isEnabled()) << id;
    EXPECT_TRUE(Button(kOptionBones)->isEnabled());
    EXPECT_TRUE(Button(kOptionControlPoints)->isEnabled());

    QTest::mouseClick(Button(1020), Qt::LeftButton); // "&Quick Shaded"
    EXPECT_TRUE(Button(kOptionBones)->isEnabled());
    EXPECT_TRUE(Button(kOptionFlatShaded)->isEnabled());
    EXPECT_FALSE(Button(kOptionControlPoints)->isEnabled());
    EXPECT_FALSE(Button(kOptionDither)->isEnabled());

    // Blur: the strobe passes with strobe blur only, the shutter with any blur.
    QTest::mouseClick(Button(1339), Qt::LeftButton);
    EXPECT_FALSE(Edit(kOptionShutter)->isEnabled());
    EXPECT_FALSE(Button(kOptionFirstStrobe)->isEnabled());
    QTest::mouseClick(Button(1341), Qt::LeftButton);
    EXPECT_TRUE(Edit(kOptionShutter)->isEnabled());
    EXPECT_TRUE(Button(kOptionFirstStrobe)->isEnabled());
    QTest::mouseClick(Button(1025), Qt::LeftButton); // "270 Degree"
    EXPECT_EQ(Edit(kOptionShutter)->text(), "270");
    QTest::mouseClick(Edit(kOptionShutter), Qt::LeftButton);
    EXPECT_TRUE(Button(kOptionShutterCustom)->isChecked());
    EXPECT_EQ(Edit(kOptionShutter)->text(), "270");
}

TEST_F(RenderPanelTest, ShowRenderPreviewAndZoom) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    // Opening shows the start frame's wireframe in the image window.
    ASSERT_TRUE(panel->IsShowingRender());
    CBitmapWnd& image = panel->ImageWindow();
    ASSERT_TRUE(image.Exists());
    QApplication::processEvents();
    const QImage preview = image.Window()->grab().toImage();
    bool twoColours = false;
    for (int y = 0; y < preview.height() && !twoColours; y += 2)
        for (int x = 0; x < preview.width() && !twoColours; x += 2)
            twoColours = preview.pixel(x, y) != preview.pixel(2, 2);
    EXPECT_TRUE(twoColours);

    // Zoom: out from 1 is 1:2, in again 1:1.
    QWidget* label = panel->GetDlgItem(kRenderPanelZoomLabel);
    EXPECT_EQ(panel->GetItemText(kRenderPanelZoomLabel), "1:1");
    PanelButton(kRenderPanelZoomOut)->click();
    EXPECT_EQ(panel->GetItemText(kRenderPanelZoomLabel), "1:2");
    EXPECT_EQ(image.scaledWidth, panel->Settings().width / 2);
    PanelButton(kRenderPanelZoomIn)->click();
    PanelButton(kRenderPanelZoomIn)->click();
    EXPECT_EQ(panel->GetItemText(kRenderPanelZoomLabel), "2:1");
    for (int step = 0; step < 20; ++step)
        if (PanelButton(kRenderPanelZoomIn)->isEnabled())
            PanelButton(kRenderPanelZoomIn)->click();
    EXPECT_EQ(panel->zoom, 16);
    EXPECT_FALSE(PanelButton(kRenderPanelZoomIn)->isEnabled());
    EXPECT_TRUE(image.horizontalBar);
    // A page down moves by the client height and one pixel.
    if (image.verticalBar) {
        image.Scroll(true, 3, 0);
        EXPECT_EQ(image.VerticalPosition(), image.ClientHeight() + 1);
        image.Scroll(true, 1, 0);
        EXPECT_EQ(image.VerticalPosition(), image.ClientHeight() + 11);
    }

    // Off: the panel shrinks to its minimum and the zoom controls are disabled.
    PanelButton(kRenderPanelShowRender)->click();
    QApplication::processEvents();
    EXPECT_FALSE(panel->IsShowingRender());
    EXPECT_FALSE(image.Exists());
    EXPECT_EQ(panel->size(), panel->minimumSize());
    EXPECT_FALSE(PanelButton(kRenderPanelZoomIn)->isEnabled());
    EXPECT_FALSE(PanelButton(kRenderPanelZoomOut)->isEnabled());
    EXPECT_FALSE(label->isEnabled());

    // On with a value the page refuses stays off.
    ModalScript script;
    script.Press(QMessageBox::Ok);
    Edit(kOutputWidth)->setText("0");
    PanelButton(kRenderPanelShowRender)->click();
    EXPECT_FALSE(panel->IsShowingRender());
    EXPECT_FALSE(PanelButton(kRenderPanelShowRender)->isChecked());
    EXPECT_FALSE(image.Exists());
    Edit(kOutputWidth)->setText("320");
    PanelButton(kRenderPanelShowRender)->click();
    EXPECT_TRUE(image.Exists());
    EXPECT_TRUE(PanelButton(kRenderPanelZoomOut)->isEnabled());
}

// An output larger than the screen: Show Render grows the panel only as far as the screen goes,
// and the image scrolls.
TEST_F(RenderPanelTest, ShowRenderOfAnImageLargerThanTheScreenKeepsThePanelOnIt) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    const QRect screen = panel->screen()->availableGeometry();
    PanelButton(kRenderPanelShowRender)->click();
    ASSERT_FALSE(panel->IsShowingRender());
    Edit(kOutputWidth)->setText(QString::number(screen.width() * 2));
    Edit(kOutputHeight)->setText(QString::number(screen.height() * 2));
    PanelButton(kRenderPanelShowRender)->click();
    ASSERT_TRUE(panel->IsShowingRender());
    QApplication::processEvents();
    EXPECT_LE(panel->frameGeometry().width(), screen.width());
    EXPECT_LE(panel->frameGeometry().height(), screen.height());
    EXPECT_EQ(panel->ImageWindow().scaledWidth, screen.width() * 2);
    EXPECT_TRUE(panel->ImageWindow().horizontalBar);
    EXPECT_TRUE(panel->ImageWindow().verticalBar);
}

// The panel follows the output's size as it showed the image when it opened: it grows for a
// larger image, as far as the screen, and shrinks again for a smaller one.
TEST_F(RenderPanelTest, AnotherOutputSizeRefitsThePanelToItsImage) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    if (!panel->IsShowingRender())
        PanelButton(kRenderPanelShowRender)->click();
    ASSERT_TRUE(panel->IsShowingRender());
    const QRect screen = panel->screen()->availableGeometry();
    auto choose = [&](int radio) {
        QTest::mouseClick(Button(radio), Qt::LeftButton);
        QApplication::processEvents();
        return panel->size();
    };
    const QSize vga = choose(kOutputFirstResolution + 3); // "&VGA", 640 x 480
    EXPECT_GE(vga.width(), 640);
    EXPECT_GE(vga.height(), 480);
    const QSize mini = choose(kOutputFirstResolution); // "&Mini", 80 x 60
    // Not narrower than its controls.
    EXPECT_LE(mini.width(), vga.width());
    EXPECT_LT(mini.height(), vga.height());
    // Larger than the screen: as large as the screen, frame and all.
    Edit(kOutputWidth)->setFocus();
    Edit(kOutputWidth)->setText(QString::number(screen.width() * 2));
    Edit(kOutputHeight)->setFocus();
    Edit(kOutputHeight)->setText(QString::number(screen.height() * 2));
    Edit(kOutputAspect)->setFocus();
    QApplication::processEvents();
    EXPECT_GT(panel->width(), vga.width());
    EXPECT_LE(panel->frameGeometry().width(), screen.width());
    EXPECT_LE(panel->frameGeometry().height(), screen.height());
    EXPECT_TRUE(screen.contains(panel->frameGeometry())) << "the panel's frame leaves the screen";
    EXPECT_EQ(choose(kOutputFirstResolution), mini);
}

TEST_F(RenderPanelTest, StartWithAWidthOfZeroStartsNothing) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    ModalScript script;
    script.Press(QMessageBox::Ok);
    Edit(kOutputWidth)->setText("0");
    PanelButton(kRenderPanelStart)->click();
    ASSERT_EQ(script.Shown().size(), 1);
    EXPECT_EQ(script.Shown().last().toStdString(), "Please enter an integer between 1 and 32767.");
    EXPECT_FALSE(panel->IsRendering());
    EXPECT_EQ(panel->GetCurrentPageKind(), kRenderPageOutput);
}

TEST_F(RenderPanelTest, RendersARangeAsTheCommandLineRendererDoes) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    ASSERT_NO_FATAL_FAILURE(SetRange(1, 6, "Shot"));
    PanelButton(kRenderPanelStart)->click();
    EXPECT_TRUE(panel->IsRendering());
    EXPECT_FALSE(PanelButton(kRenderPanelStart)->isEnabled());
    EXPECT_TRUE(PanelButton(kRenderPanelStop)->isEnabled());
    ASSERT_TRUE(WaitForIdle());

    QListWidget& list = FrameList();
    ASSERT_EQ(list.count(), 6);
    for (int frame = 1; frame <= 6; ++frame) {
        const std::string line = list.item(frame - 1)->text().toStdString();
        EXPECT_EQ(line.rfind("Frame: " + std::to_string(frame) + "\t Time: ", 0), 0u) << line;
    }
    EXPECT_EQ(list.currentRow(), 5);
    EXPECT_EQ(qobject_cast<QProgressBar*>(Page().GetDlgItem(kStatusAllFrames))->value(), 100);
    EXPECT_TRUE(PanelButton(kRenderPanelStart)->isEnabled());

    ASSERT_TRUE(RunCommandLineRenderer(
        {"--start", "1", "--end", "6", "--width", "160", "--height", "120", "--quality", "final",
         "--output", (folder.Path() / "Ref.tga").string(), ExamplePath("Shot.prj").string()}));
    RgbPicture last;
    for (int frame = 1; frame <= 6; ++frame) {
        const RgbPicture ours = DecodeTargaWithTgatoppm(FramePath("Shot", frame));
        const RgbPicture theirs = DecodeTargaWithTgatoppm(FramePath("Ref", frame));
        ASSERT_EQ(ours.width, 160) << frame;
        ASSERT_EQ(theirs.width, 160) << frame;
        EXPECT_TRUE(ours.rgb == theirs.rgb) << "frame " << frame;
        last = ours;
    }

    // The image window shows the sixth frame at zoom 1.
    QApplication::processEvents();
    const QImage shown = panel->ImageWindow().Window()->grab().toImage();
    int differing = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            const QRgb pixel = shown.pixel(x + 1, y + 1); // inside the border
            const auto* rgb = reinterpret_cast<const unsigned char*>(last.rgb.data()) +
                              (static_cast<std::size_t>(y) * 160 + x) * 3;
            const bool differs =
                qRed(pixel) != rgb[0] || qGreen(pixel) != rgb[1] || qBlue(pixel) != rgb[2];
            if (differs && differing < 5)
                ADD_FAILURE() << x << "," << y << ": shown " << std::hex << pixel << ", written "
                              << int(rgb[0]) << " " << int(rgb[1]) << " " << int(rgb[2]);
            differing += differs;
        }
    EXPECT_EQ(differing, 0);

    // The panel after the render: Status tab, the frame in the image window.
    const QImage picture = panel->grab().toImage();
    ASSERT_TRUE(
        picture.save(QString::fromStdString((folder.Path() / "render-panel.png").string())));
    if (const char* keep = std::getenv("VESK_KEEP_PICTURES"))
        picture.save(QString::fromStdString(std::string(keep) + "/render-panel.png"));
    bool twoColours = false;
    for (int y = 0; y < picture.height() && !twoColours; y += 2)
        for (int x = 0; x < picture.width() && !twoColours; x += 2)
            twoColours = picture.pixel(x, y) != picture.pixel(0, 0);
    EXPECT_TRUE(twoColours);
}

// Two colours of three bytes each equal but for dither.
bool Near(const std::string& colour, const std::string& other) {
    for (std::size_t i = 0; i < 3; ++i) {
        const int apart =
            static_cast<unsigned char>(colour[i]) - static_cast<unsigned char>(other[i]);
        if (std::abs(apart) > 2)
            return false;
    }
    return true;
}

// A box ten units square from the origin seen by a camera at (2, 3, -30) that is not turned:
// it looks along +z with y up, so that world x runs to the picture's left, and its 4:3 frame,
// 320 x depth / (12 x focal length) units to either side at a depth, fills the picture's width.
class CameraPictureTest : public RenderPanelTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(
            OpenThroughCamera(TestDataPath("render/CameraPicture/Picture.prj")));
        // The editor shows its grid, which no file shows.
        view->renderInfo->SetGridOn();
    }
    static constexpr int kWidth = 160, kHeight = 120;
    // Where the camera puts a world point.
    static std::pair<float, float> Projected(float x, float y, float z) {
        constexpr float kCamera[3] = {2, 3, -30};
        constexpr float kFocalLength = 50;
        const float pixelsAtUnitDepth = 12 * kFocalLength * (kWidth / 2.0f) / 320;
        const float depth = z - kCamera[2];
        return {kWidth / 2.0f - (x - kCamera[0]) * pixelsAtUnitDepth / depth,
                kHeight / 2.0f - (y - kCamera[1]) * pixelsAtUnitDepth / depth};
    }
};

TEST_F(CameraPictureTest, EveryQualityShowsTheModelOnTheCameraBackgroundAsTheCommandLineDoes) {
    const std::string background("\x20\x40\x80", 3);
    std::vector<std::pair<float, float>> corners;
    float left = kWidth, right = 0, top = kHeight, bottom = 0;
    for (float x : {0.0f, 10.0f})
        for (float y : {0.0f, 10.0f})
            for (float z : {0.0f, 10.0f}) {
                corners.push_back(Projected(x, y, z));
                left = std::min(left, corners.back().first);
                right = std::max(right, corners.back().first);
                top = std::min(top, corners.back().second);
                bottom = std::max(bottom, corners.back().second);
            }
    // The wireframe draws the model's lines in the colour a new desktop program draws objects
    // in, every line alike: no model of a camera's picture is being edited.
    const ColorBytes objects = GetRenderHost().Scheme(SchemeColor::Objects);
    const std::string lineColour(reinterpret_cast<const char*>(objects.data()), 3);
    const struct {
        int radio;
        const char* quality;
        bool lines;
    } qualities[] = {{1019, "wireframe", true},
                     {1018, "default", false},
                     {1020, "quick", false},
                     {1021, "quick-wire", false},
                     {1022, "final", false}};
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    for (const auto& q : qualities) {
        SCOPED_TRACE(q.quality);
        ASSERT_EQ(panel->SelectPage(kRenderPageOptions), 1);
        // On the radio's dot: the middle of a wide radio may lie beyond its short label.
        QAbstractButton* radio = Button(q.radio);
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
        ASSERT_TRUE(radio->isChecked());
        ASSERT_EQ(panel->SelectPage(kRenderPageOutput), 1);
        const std::string name = std::string("Panel-") + q.quality;
        ASSERT_NO_FATAL_FAILURE(SetRange(1, 1, name, kWidth, kHeight));
        PanelButton(kRenderPanelStart)->click();
        ASSERT_TRUE(WaitForIdle());
        const std::string reference = std::string("Line-") + q.quality;
        ASSERT_TRUE(RunCommandLineRenderer(
            {"--end", "1", "--width", std::to_string(kWidth), "--height", std::to_string(kHeight),
             "--quality", q.quality, "--output", (folder.Path() / (reference + ".tga")).string(),
             TestDataPath("render/CameraPicture/Picture.prj").string()}));
        const RgbPicture ours = DecodeTargaWithTgatoppm(FramePath(name, 1));
        const RgbPicture theirs = DecodeTargaWithTgatoppm(FramePath(reference, 1));
        ASSERT_EQ(ours.width, kWidth);
        ASSERT_EQ(theirs.width, kWidth);

        // The panel's picture and the command line's, equal but for dither.
        EXPECT_EQ(ApartBeyondDither(ours, theirs), 0);
        for (const RgbPicture* picture : {&ours, &theirs}) {
            auto pixel = [&](int x, int y) {
                return picture->rgb.substr((static_cast<std::size_t>(y) * kWidth + x) * 3, 3);
            };
            // Beyond the box's corners, grown by two pixels for the lines' width and the edges'
            // blend, the camera's background and nothing else: no grid, no axes, no frame.
            int strays = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    if ((x < left - 2 || x > right + 2 || y < top - 2 || y > bottom + 2) &&
                        pixel(x, y) != background)
                        ++strays;
            EXPECT_EQ(strays, 0) << (picture == &ours ? "panel" : "command line");
            // Something of the model at every corner the camera sees: in the wireframe, one of
            // its lines.
            for (const auto& [cx, cy] : corners) {
                bool shown = false;
                for (int y = int(cy) - 2; y <= int(cy) + 2 && !shown; ++y)
                    for (int x = int(cx) - 2; x <= int(cx) + 2 && !shown; ++x)
                        shown =
                            x >= 0 && y >= 0 && x < kWidth && y < kHeight &&
                            (q.lines ? Near(pixel(x, y), lineColour) : pixel(x, y) != background);
                EXPECT_TRUE(shown)
                    << (picture == &ours ? "panel " : "command line ") << cx << ", " << cy;
            }
        }
    }
}

// The example shot on copies of its files, which the test changes and saves.
class SavedShotTest : public RenderPanelTest {
protected:
    void SetUp() override {
        CopyExamples();
        ASSERT_NO_FATAL_FAILURE(OpenThroughCamera(folder.Path() / "Shot.prj"));
    }
};

// The view shows the scene at a frame; then the lid's bend at that frame is keyed in the action
// itself, as its own window or a channel window keys it, not through the figure the view shows.
// Rendered from the panel at that frame, the lid bends as the keys say: as the command line
// renders the saved project, but for dither. The pose kept for the frame from before the keys
// changed bent it the old way.
TEST_F(SavedShotTest, ThePanelRendersTheKeysOfTheFrameItStoodAt) {
    SkeletalChannel* lid = nullptr;
    for (VeskObject* action = GetCurrentProject()->GetActionsFolder()->GetFirstChild(); action;
         action = action->GetNextSibling())
        for (VeskObject* child = action->GetFirstChild(); child; child = child->GetNextSibling())
            if (auto* channel = dynamic_cast<SkeletalChannel*>(child);
                channel && std::string(channel->GetName().CStr()) == "Lid")
                lid = channel;
    ASSERT_NE(lid, nullptr);
    constexpr int kFrames[] = {15, 30};
    for (int frame : kFrames) {
        ASSERT_NO_FATAL_FAILURE(OpenPanel());
        ASSERT_NO_FATAL_FAILURE(SetRange(frame, frame, "Bent"));
        view->shownFrame = static_cast<float>(frame);
        view->OnDraw();
        ASSERT_NE(lid->SetItemKey(kItemYOrient, static_cast<float>(frame), frame == 15 ? 30 : 160),
                  nullptr);
        PanelButton(kRenderPanelStart)->click();
        ASSERT_TRUE(WaitForIdle());
        panel.reset();
    }
    ASSERT_TRUE(GetCurrentProject()->SaveFile());
    ASSERT_TRUE(RunCommandLineRenderer({"--start", "15", "--end", "30", "--step", "15", "--width",
                                        "160", "--height", "120", "--quality", "final", "--output",
                                        (folder.Path() / "Line.tga").string(),
                                        (folder.Path() / "Shot.prj").string()}));
    for (int frame : kFrames) {
        const RgbPicture ours = DecodeTargaWithTgatoppm(FramePath("Bent", frame));
        const RgbPicture theirs = DecodeTargaWithTgatoppm(FramePath("Line", frame));
        ASSERT_EQ(ours.width, 160) << frame;
        ASSERT_EQ(theirs.width, 160) << frame;
        EXPECT_EQ(ApartBeyondDither(ours, theirs), 0) << "frame " << frame;
    }
}

// The spot's shadows chosen to come from its shadow map: the panel's frame and the command line's
// of the saved project are the same, but for dither, shadow map and all.
TEST_F(SavedShotTest, AShadowMapChosenForTheSpotIsRenderedAlikeOnceSaved) {
    LightCache* spot = FindLightCacheByName("Light1", GetCurrentProject()->GetObjectsFolder());
    ASSERT_NE(spot, nullptr);
    ASSERT_TRUE(spot->CanUseShadowMaps());
    // As its page's "Use Shadow Maps" sets it.
    spot->flags |= kLightUseShadowMaps;
    spot->SetModified();
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    ASSERT_EQ(panel->SelectPage(kRenderPageOptions), 1);
    if (!Button(kOptionShadows)->isChecked())
        Button(kOptionShadows)->click();
    ASSERT_EQ(panel->SelectPage(kRenderPageOutput), 1);
    ASSERT_NO_FATAL_FAILURE(SetRange(1, 1, "Mapped"));
    PanelButton(kRenderPanelStart)->click();
    ASSERT_TRUE(WaitForIdle());
    ASSERT_TRUE(GetCurrentProject()->SaveFile());
    ASSERT_TRUE(RunCommandLineRenderer({"--end", "1", "--width", "160", "--height", "120",
                                        "--quality", "final", "--shadows", "--output",
                                        (folder.Path() / "Line.tga").string(),
                                        (folder.Path() / "Shot.prj").string()}));
    const RgbPicture ours = DecodeTargaWithTgatoppm(FramePath("Mapped", 1));
    const RgbPicture theirs = DecodeTargaWithTgatoppm(FramePath("Line", 1));
    ASSERT_EQ(ours.width, 160);
    ASSERT_EQ(theirs.width, 160);
    EXPECT_EQ(ApartBeyondDither(ours, theirs), 0);
}

TEST_F(RenderPanelTest, StopAnsweredNoLosesNoFrame) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    ASSERT_NO_FATAL_FAILURE(SetRange(1, 6, "Go"));
    PanelButton(kRenderPanelStart)->click();
    ASSERT_TRUE(WaitForLines(2));
    ModalScript script;
    // The worker moves the scene's objects: a view's redraw asked for meanwhile waits for the
    // render's end.
    const int draws = view->draws;
    script.Run([&](QDialog& dialog) {
        EXPECT_TRUE(panel->IsRendering());
        view->DrawNow();
        EXPECT_EQ(view->draws, draws);
        // Show Render switched off and on again meanwhile makes no preview.
        PanelButton(kRenderPanelShowRender)->click();
        PanelButton(kRenderPanelShowRender)->click();
        dynamic_cast<QMessageBox&>(dialog).button(QMessageBox::No)->click();
    });
    PanelButton(kRenderPanelStop)->click();
    ASSERT_EQ(script.Shown().size(), 1);
    EXPECT_EQ(script.Shown().last().toStdString(), "Abort rendering current frame?");
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(view->draws, draws + 1);
    const std::vector<String> lines = panel->Statistics().FrameLines();
    ASSERT_EQ(lines.size(), 6u);
    for (int frame = 1; frame <= 6; ++frame) {
        EXPECT_EQ(
            std::string(lines[frame - 1].CStr()).rfind("Frame: " + std::to_string(frame) + "\t", 0),
            0u);
        EXPECT_TRUE(std::filesystem::exists(FramePath("Go", frame))) << frame;
    }
    EXPECT_EQ(FrameList().count(), 6);
}

TEST_F(RenderPanelTest, StopAnsweredYesKeepsWholeFramesOnly) {
    // The render goes on while Stop asks; a range far longer than the frames a loaded machine
    // may finish during the question keeps the stop inside it.
    constexpr int kLastFrame = 300;
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    ASSERT_NO_FATAL_FAILURE(SetRange(1, kLastFrame, "Cut", 320, 240));
    PanelButton(kRenderPanelStart)->click();
    ASSERT_TRUE(WaitForLines(4));
    ModalScript script;
    int linesAtStop = 0;
    script.Run([&](QDialog& dialog) {
        linesAtStop = static_cast<int>(panel->Statistics().FrameLines().size());
        dynamic_cast<QMessageBox&>(dialog).button(QMessageBox::Yes)->click();
    });
    PanelButton(kRenderPanelStop)->click();
    // The worker has ended when Stop returns; the timer then finishes the render.
    ASSERT_TRUE(WaitForIdle());
    EXPECT_GE(linesAtStop, 4);
    EXPECT_LT(linesAtStop, kLastFrame);
    for (int frame = 1; frame <= kLastFrame; ++frame) {
        const std::filesystem::path path = FramePath("Cut", frame);
        if (frame <= 4) {
            EXPECT_TRUE(std::filesystem::exists(path)) << frame;
        }
        if (frame > linesAtStop + 1) {
            EXPECT_FALSE(std::filesystem::exists(path)) << frame;
        }
        if (std::filesystem::exists(path)) {
            EXPECT_EQ(DecodeTargaWithTgatoppm(path).rgb.size(), 320u * 240u * 3u) << frame;
        }
    }
    EXPECT_LE(panel->Statistics().FrameLines().size(), static_cast<std::size_t>(linesAtStop + 1));
    // The render is over: no time is left of it, whatever the pace of the frames done.
    EXPECT_TRUE(panel->Statistics().GetCounts().ended);
    EXPECT_EQ(Page().GetItemText(kStatusTimeLeft), "- - : - - : - -");
}

TEST_F(RenderPanelTest, CloseWaitsForTheWorkerAndSavesTheSettings) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    ASSERT_NO_FATAL_FAILURE(SetRange(1, 30, "Closed", 320, 240));
    PanelButton(kRenderPanelStart)->click();
    ASSERT_TRUE(WaitForLines(1));
    ModalScript script;
    script.Press(QMessageBox::No);
    panel->close();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->IsRendering());
    script.Press(QMessageBox::Yes);
    panel->close();
    EXPECT_FALSE(panel->IsRendering());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(script.Shown().size(), 2);

    // Closed while idle, the page's values reach the settings, which the panel's end saves.
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    Type(kOutputWidth, "200");
    Type(kOutputEnd, "12");
    panel->close();
    panel.reset();
    EXPECT_EQ(ProfileReadInt("Render To File", "Width", 0), 200);
    EXPECT_EQ(ProfileReadInt("Render To File", "End Frame", 0), 12);
}

TEST_F(RenderPanelTest, StatusTabOpenedMidRenderListsEveryFinishedFrame) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    ASSERT_NO_FATAL_FAILURE(SetRange(1, 30, "Mid", 320, 240));
    PanelButton(kRenderPanelStart)->click();
    ASSERT_TRUE(WaitForLines(2));
    ASSERT_EQ(panel->SelectPage(kRenderPageOptions), 1);
    // The pages cannot be edited while rendering.
    EXPECT_FALSE(Button(1022)->isEnabled());
    ASSERT_TRUE(WaitForLines(4));
    ModalScript script;
    script.Press(QMessageBox::Yes);
    // The Status page, opened now, lists every frame finished so far, the last selected; the
    // stop that follows keeps it in step.
    ASSERT_EQ(panel->SelectPage(kRenderPageStatus), 1);
    const int listed = FrameList().count();
    EXPECT_GE(listed, 4);
    EXPECT_EQ(FrameList().currentRow(), listed - 1);
    PanelButton(kRenderPanelStop)->click();
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(FrameList().count(), static_cast<int>(panel->Statistics().FrameLines().size()));
}

TEST_F(RenderPanelTest, AnOutputFolderThatCannotBeMadeStopsTheRange) {
    std::ofstream(folder.Path() / "blocker") << "a file where the folder would go";
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    ASSERT_NO_FATAL_FAILURE(SetRange(1, 6, "blocker/Shot"));
    ModalScript script;
    script.Press(QMessageBox::Ok);
    PanelButton(kRenderPanelStart)->click();
    ASSERT_TRUE(WaitForIdle());
    ASSERT_TRUE(WaitFor([&] { return !script.Shown().isEmpty(); }));
    QApplication::processEvents();
    ASSERT_EQ(script.Shown().size(), 1);
    EXPECT_EQ(script.Shown().last().toStdString(),
              "Unable to write " + (folder.Path() / "blocker/Shot1.tga").string() + ".");
    EXPECT_TRUE(panel->Statistics().FrameLines().empty());
    EXPECT_TRUE(PanelButton(kRenderPanelStart)->isEnabled());
}

TEST_F(RenderPanelTest, ACodecThatRefusesTheFramesLeavesNoMovie) {
    // H.263 takes only its standard picture sizes.
    struct KeptCompressor {
        CompressorSettings settings = AviSettings();
        ~KeptCompressor() { AviSettings() = settings; }
    } kept;
    AviSettings().handler = FourCC("H263");
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    ASSERT_NO_FATAL_FAILURE(SetRange(1, 3, "Refused"));
    panel->Settings().fileName = (folder.Path() / "Refused.avi").string().c_str();
    panel->Settings().fileFormat = kRenderFileAvi;
    ModalScript script;
    script.Press(QMessageBox::Ok);
    PanelButton(kRenderPanelStart)->click();
    ASSERT_TRUE(WaitForIdle());
    ASSERT_TRUE(WaitFor([&] { return !script.Shown().isEmpty(); }));
    EXPECT_EQ(script.Shown().last().toStdString().rfind("AVIMakeCompressedStream error: ", 0), 0u)
        << script.Shown().last().toStdString();
    EXPECT_FALSE(panel->Settings().HasOption(kRenderFileSucceeded));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "Refused.avi"));
}

TEST_F(RenderPanelTest, NoRenderBufferAtTheOutputSizeIsSaidAndStartsNothing) {
    // Without a display device the settings' context never has a render buffer.
    GADriver* driver = GetApp().Driver;
    GetApp().Driver = nullptr;
    OpenPanel();
    GetApp().Driver = driver;
    ModalScript script;
    script.Press(QMessageBox::Ok);
    PanelButton(kRenderPanelStart)->click();
    ASSERT_EQ(script.Shown().size(), 1);
    EXPECT_EQ(script.Shown().last().toStdString(), "Not enough memory availble to complete task.");
    EXPECT_FALSE(panel->IsRendering());
    EXPECT_TRUE(PanelButton(kRenderPanelStart)->isEnabled());
}

// The frame's pixels as the window shows them, each against the full-frame movie's own bytes:
// bottom-up rows of blue, green, red. The number of pixels that differ.
int MovieFrameDifferences(const QImage& shown, const std::string& frame, int width, int height) {
    int differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto* bgr = reinterpret_cast<const unsigned char*>(frame.data()) +
                              (static_cast<std::size_t>(height - 1 - y) * width + x) * 3;
            const QRgb pixel = shown.pixel(x, y);
            differing += qRed(pixel) != bgr[2] || qGreen(pixel) != bgr[1] || qBlue(pixel) != bgr[0];
        }
    return differing;
}

TEST_F(RenderPanelTest, AFinishedMoviePlaysInAWindowOfItsOwn) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    ASSERT_NO_FATAL_FAILURE(SetMovieRange(1, 10, "Shot"));
    PanelButton(kRenderPanelStart)->click();
    ASSERT_TRUE(WaitForIdle());
    std::vector<MovieWindow*> movies = MovieWindows();
    ASSERT_EQ(movies.size(), 1u);
    MovieWindow& movie = *movies[0];
    EXPECT_TRUE(movie.isVisible());
    EXPECT_TRUE(movie.IsPlaying());
    EXPECT_EQ(movie.windowTitle().toStdString().rfind("Shot.avi (playing) ", 0), 0u)
        << movie.windowTitle().toStdString();
    EXPECT_EQ(movie.PictureArea().size(), QSize(160, 120));
    const QRect area = movie.screen()->availableGeometry();
    EXPECT_EQ(movie.x(), area.x() + (area.width() - movie.width()) / 2);
    EXPECT_EQ(movie.y(), area.y() + (area.height() - movie.height()) / 2);

    QTest::mouseClick(&movie.PlayButton(), Qt::LeftButton);
    EXPECT_FALSE(movie.IsPlaying());
    EXPECT_EQ(movie.PlayButton().text().toStdString(), "Play");
    EXPECT_EQ(movie.windowTitle().toStdString(),
              "Shot.avi (stopped) " + std::to_string(movie.Frame()));
    const std::vector<std::string> frames =
        WalkRiffMovie(ReadWholeFile(folder.Path() / "Shot.avi"));
    ASSERT_EQ(frames.size(), 10u);
    QSlider& slider = movie.PositionSlider();
    EXPECT_EQ(slider.minimum(), 1);
    EXPECT_EQ(slider.maximum(), 10);
    slider.setFocus();
    QTest::keyClick(&slider, Qt::Key_Home);
    for (int k = 1; k <= 10; ++k) {
        if (k > 1)
            QTest::keyClick(&slider, Qt::Key_Right);
        EXPECT_EQ(movie.Frame(), k);
        EXPECT_EQ(
            MovieFrameDifferences(movie.PictureArea().grab().toImage(), frames[k - 1], 160, 120), 0)
            << "frame " << k;
        if (k == 5) {
            const QImage picture = movie.grab().toImage();
            ASSERT_TRUE(picture.save(
                QString::fromStdString((folder.Path() / "movie-window.png").string())));
            if (const char* keep = std::getenv("VESK_KEEP_PICTURES"))
                picture.save(QString::fromUtf8(keep) + "/movie-window.png");
            bool twoColours = false;
            for (int y = 0; y < picture.height() && !twoColours; y += 2)
                for (int x = 0; x < picture.width() && !twoColours; x += 2)
                    twoColours = picture.pixel(x, y) != picture.pixel(0, 0);
            EXPECT_TRUE(twoColours);
            EXPECT_EQ(movie.windowTitle().toStdString(), "Shot.avi (stopped) 5");
        }
    }
    // The play timer's step after the last frame shows the first again.
    movie.Step();
    EXPECT_EQ(movie.Frame(), 1);
    EXPECT_EQ(slider.value(), 1);
    EXPECT_EQ(MovieFrameDifferences(movie.PictureArea().grab().toImage(), frames[0], 160, 120), 0);

    // Each movie played has a window of its own; closing one frees it, and the main frame takes
    // the others with it.
    EXPECT_TRUE(PlayMovie(String((folder.Path() / "Shot.avi").string().c_str())));
    EXPECT_TRUE(PlayMovie(String((folder.Path() / "Shot.avi").string().c_str())));
    movies = MovieWindows();
    ASSERT_EQ(movies.size(), 3u);
    movies[0]->close();
    EXPECT_EQ(MovieWindows().size(), 2u);
    panel.reset();
    CloseAllDocuments();
    main->close();
    EXPECT_TRUE(MovieWindows().empty());
}

// A movie larger than the screen, played while a modal dialog is open (as the render panel
// plays what it rendered): the window fits the screen with its picture scaled down, stands in
// front of the dialog without being shut out by it, and stays when the dialog closes.
TEST_F(RenderPanelTest, AMovieLargerThanTheScreenFitsItAndShowsOverTheModalPanel) {
    const QRect screen = main->screen()->availableGeometry();
    const int width = screen.width() * 2, height = screen.height() * 2;
    std::unique_ptr<DibBlock, void (*)(DibBlock*)> frame(AllocDib24(width, height), FreeDib);
    ASSERT_TRUE(frame);
    std::fill_n(frame->Pixels(), static_cast<std::size_t>(width) * height * 3, 0x80);
    const std::string path = (folder.Path() / "Large.avi").string();
    ASSERT_EQ(WriteMovieFrame(1, 1, 1, 1, 25, String(path.c_str()), *frame), 1);

    QDialog modal(nullptr);
    MovieWindow* movie = nullptr;
    QTimer::singleShot(0, &modal, [&] {
        EXPECT_TRUE(PlayMovie(String(path.c_str())));
        movie = modal.findChild<MovieWindow*>();
        ASSERT_NE(movie, nullptr);
        EXPECT_TRUE(movie->isVisible());
        // Under the dialog's modality, as its own windows are.
        EXPECT_EQ(movie->parentWidget(), &modal);
        EXPECT_TRUE(movie->frameGeometry().width() <= screen.width() &&
                    movie->frameGeometry().height() <= screen.height())
            << movie->frameGeometry().width() << " x " << movie->frameGeometry().height();
        const QSize shown = movie->PictureArea().size();
        EXPECT_LT(shown.width(), width);
        EXPECT_NEAR(double(shown.width()) / shown.height(), double(width) / height, 0.01);
        modal.accept();
    });
    modal.exec();
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(MovieWindows(), std::vector<MovieWindow*>{movie});
    EXPECT_TRUE(movie->isVisible());
}

TEST_F(RenderPanelTest, AMovieStoppedInItsFirstFrameIsNotPlayed) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    ASSERT_NO_FATAL_FAILURE(SetMovieRange(1, 10, "First", 320, 240));
    ModalScript script;
    script.Press(QMessageBox::Yes);
    PanelButton(kRenderPanelStart)->click();
    PanelButton(kRenderPanelStop)->click();
    ASSERT_TRUE(WaitForIdle());
    QApplication::processEvents();
    EXPECT_EQ(script.Shown().size(), 1);
    EXPECT_TRUE(MovieWindows().empty());
}

TEST_F(RenderPanelTest, AMovieThatCannotBePlayedIsSaidOnceAndOpensNoWindow) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    WriteWholeFile(folder.Path() / "Words.avi", "RIFF....AVI but only words follow");
    for (const char* name : {"Missing.avi", "Words.avi"}) {
        const std::string path = (folder.Path() / name).string();
        RenderFileInfo& settings = panel->Settings();
        settings.fileName = path.c_str();
        settings.fileFormat = kRenderFileAvi;
        settings.SetOptions(kRenderFileSucceeded, true);
        ModalScript script;
        script.Press(QMessageBox::Ok);
        panel->FinishRender();
        ASSERT_EQ(script.Shown().size(), 1) << name;
        EXPECT_EQ(script.Shown()[0].toStdString(), "Unable to play [" + path + "] AVI.");
        EXPECT_TRUE(MovieWindows().empty()) << name;
    }
}

TEST_F(RenderPanelTest, CompressionOptionsChooseTheCodecOfTheNextMovie) {
    struct KeptCompressor {
        CompressorSettings settings = AviSettings();
        ~KeptCompressor() { AviSettings() = settings; }
    } kept;
    AviSettings() = {kHandlerFullFrames, 15, 7500, 0, 0};
    const std::vector<CompressorChoice> choices = AviCompressorChoices();
    auto indexOf = [&choices](std::uint32_t handler) {
        for (std::size_t i = 0; i < choices.size(); ++i)
            if (choices[i].handler == handler)
                return static_cast<int>(i);
        return -1;
    };
    ASSERT_GE(indexOf(FourCC("MJPG")), 0);
    ASSERT_GE(indexOf(FourCC("FMP4")), 0);
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    ASSERT_NO_FATAL_FAILURE(SetMovieRange(1, 3, "Mjpeg"));
    QAbstractButton* compression = Button(kOutputCompression);
    ASSERT_TRUE(compression->isEnabled());

    ModalScript script;
    script.Run([&](QDialog& dialog) {
        auto& options = dynamic_cast<CompressorDialog&>(dialog);
        EXPECT_EQ(options.parentWidget(), panel.get());
        // Full frames come first, and take none of the three settings.
        EXPECT_EQ(options.CompressorBox().currentIndex(), 0);
        EXPECT_EQ(options.CompressorBox().itemText(0).toStdString(), "Full Frames (Uncompressed)");
        EXPECT_FALSE(options.QualitySlider().isEnabled());
        EXPECT_FALSE(options.KeyFrameCheck().isEnabled());
        EXPECT_FALSE(options.DataRateCheck().isEnabled());
        options.CompressorBox().setCurrentIndex(indexOf(FourCC("FMP4")));
        options.KeyFrameCheck().setChecked(true);
        options.KeyFrameEdit().setText("10");
        options.CompressorBox().setCurrentIndex(indexOf(FourCC("MJPG")));
        options.QualitySlider().setValue(80);
        options.DataRateCheck().setChecked(false);
        options.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    QTest::mouseClick(compression, Qt::LeftButton);
    script.Run([](QDialog& dialog) {
        auto& options = dynamic_cast<CompressorDialog&>(dialog);
        options.CompressorBox().setCurrentIndex(0);
        options.QualitySlider().setValue(10);
        dialog.reject();
    });
    QTest::mouseClick(compression, Qt::LeftButton);
    EXPECT_EQ(script.Shown().size(), 2);
    SaveAviSettings();
    EXPECT_EQ(ProfileReadInt("AVI", "Handler", 0), static_cast<int>(FourCC("MJPG")));
    EXPECT_EQ(ProfileReadInt("AVI", "Quality", 0), 8000);
    EXPECT_EQ(ProfileReadInt("AVI", "Key", 0), 10);
    EXPECT_EQ(ProfileReadInt("AVI", "Bytes", -1), 0);

    // The next render writes Motion JPEG, and the movie plays.
    PanelButton(kRenderPanelStart)->click();
    ASSERT_TRUE(WaitForIdle());
    bool ok = false;
    const std::string probed =
        RunProgram({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                    "-show_entries", "stream=codec_name,nb_read_frames", "-of", "csv=p=0",
                    (folder.Path() / "Mjpeg.avi").string()},
                   ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(probed.substr(0, probed.find_first_of("\r\n")), "mjpeg,3");
    EXPECT_EQ(MovieWindows().size(), 1u);
}

} // namespace
