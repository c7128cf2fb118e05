// The whole application off screen for the options, bar and view-settings tests: a scratch
// settings file without the start-up tip, a display of three made-up devices, and document
// windows whose views count their draws.
#pragma once

#include "QuietStartProfile.h"
#include "TestSupport.h"

#include "app/Project.h"
#include "display/D3DGADriver.h"
#include "display/DisplayDeviceSource.h"
#include "framework/IniProfile.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "shell/core/COstrelApp.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/DesktopHost.h"
#include "shell/core/OpenDocuments.h"
#include "shell/frame/CChildFrame.h"
#include "shell/frame/CMainFrame.h"

#include <QApplication>
#include <QDialog>
#include <QImage>

#include <cstdlib>
#include <memory>
#include <string>

// Three software devices, the middle one the display's best.
struct ThreeDeviceTestDisplay : DisplayDeviceSource {
    // Leaves the list untouched and reports success, so the display offers no secondary drivers.
    DeviceResult EnumerateSecondaryDrivers(std::vector<SecondaryDisplayDriver>&) override {
        return kDeviceOk;
    }
    DeviceResult OpenPrimaryDriver() override { return kDeviceOk; }
    DeviceResult OpenDirect3D() override { return kDeviceOk; }
    // Appends to the vector without clearing it: a caller that passes the same one twice holds six
    // entries. The order fixes the indices the tests use, with "MMX Emulation" at 2.
    DeviceResult EnumerateDevices(std::vector<DeviceDescription>& devices) override {
        ++enumerations;
        for (const char* name : {"Ramp Emulation", "RGB Emulation", "MMX Emulation"}) {
            DeviceDescription device;
            device.name = name;
            device.description = name;
            // Only the first device is monochrome; the other two report RGB.
            device.colorModel =
                std::string(name) == "Ramp Emulation" ? kColorModelMono : kColorModelRGB;
            // Both depths match the 32 bits that DisplayBitsPerPixel reports.
            device.depthBufferDepths = kDepthBits32;
            device.renderDepths = kDepthBits32;
            devices.push_back(device);
        }
        return kDeviceOk;
    }
    int DisplayBitsPerPixel() override { return 32; }
    DeviceResult SetNormalCooperativeLevel() override { return kDeviceOk; }
    DeviceResult CreatePrimarySurface() override { return kDeviceOk; }
    int enumerations = 0;
};

// A view that counts its draws.
class DrawCountingView : public CVeskView {
public:
    DrawCountingView() : CVeskView(new ModelRenderInfo) {}
    // Counts the call and then draws as usual, so the picture stays real while tests compare
    // `draws` before and after an action.
    void OnDraw() override {
        ++draws;
        DrawView();
    }
    int draws = 0;
};

class OptionsTestApp {
public:
    explicit OptionsTestApp(const std::string& profileName = "profile.ini")
        : profilePath(QString::fromStdString((folder / profileName).string())) {}

    // Starts the program; `quiet` stores "StartUp" 1 first.
    bool Start(bool quiet = true) {
        if (quiet)
            WithoutTipAtStartUp(profilePath);
        app = std::make_unique<COstrelApp>(host);
        COstrelApp::StartOptions options;
        options.profilePath = profilePath;
        options.tipsFolder = QString::fromStdString(folder.Path().string());
        // Puts the made-up display behind a real D3DGADriver; Driver() relies on this type for its
        // cast.
        options.makeDriver = [] {
            return std::make_unique<D3DGADriver>(std::make_unique<ThreeDeviceTestDisplay>());
        };
        if (!app->InitInstance(options))
            return false;
        main = app->MainFrame();
        main->resize(1000, 700);
        main->show();
        QApplication::setActiveWindow(main);
        QApplication::processEvents();
        return true;
    }
    void Stop() {
        // Stop runs from a fixture's TearDown and again from the destructor; the empty pointer
        // makes the second call do nothing.
        if (!app)
            return;
        // Documents are closed while the main frame still exists, then the frame, and the
        // application object goes last. `main` is only a plain pointer, so it is cleared with it.
        CloseAllDocuments();
        main->close();
        app->ExitInstance();
        app.reset();
        main = nullptr;
    }
    ~OptionsTestApp() { Stop(); }

    // A document window with one counting view at `width` x `height`.
    DrawCountingView& OpenView(const std::string& title = "Counter", int width = 320,
                               int height = 240) {
        auto* document = new CVeskDoc;
        document->SetTitle(title);
        GetOpenDocuments().Add(document);
        auto* view = new DrawCountingView;
        // The view joins its document before the frame takes it in, so the document is already in
        // place when the window is built.
        document->AddView(view);
        auto* frame = new CChildFrame;
        frame->CreateView(view);
        main->AddChildFrame(frame);
        frame->resize(width, height);
        // Runs the pending layout and paint events now, so that a caller reading `draws` after
        // this call starts from a settled count.
        QApplication::processEvents();
        return *view;
    }

    std::optional<std::string> Stored(const char* section, const char* entry) const {
        // A new IniProfile is built from the path on each call, so no object from an earlier read
        // is reused.
        IniProfile profile(profilePath);
        return profile.ReadText(section, entry);
    }
    // Usable only while the program runs: the cast result is dereferenced unchecked and depends on
    // the driver made in Start.
    D3DGADriver& Driver() const { return *dynamic_cast<D3DGADriver*>(GetApp().Driver); }

    // Must stay declared before profilePath, whose initializer uses it; members are built in
    // declaration order.
    ScratchFolder folder;
    QString profilePath;
    DesktopHost host;
    // Declared after `host`, to which it is given a reference, so it is destroyed before it.
    std::unique_ptr<COstrelApp> app;
    // Null until Start succeeds and again after Stop.
    CMainFrame* main = nullptr;
};

// Saves a grab for a person to look at when VESK_GRAB_DIR names a folder.
inline void SaveGrabForReview(const QImage& picture, const std::string& name) {
    if (const char* folder = std::getenv("VESK_GRAB_DIR"))
        picture.save(QString::fromStdString(std::string(folder) + "/" + name + ".png"), "PNG");
}
