// What the scene-driver tests need: a display driver whose display lists record what they are
// asked to draw, shell answers the test sets, and scenes of placed models in a parallel view.
#pragma once

#include "../model/ModelFileTestSupport.h"
#include "TessellationTestSupport.h"

#include "TestDisplayDriver.h"
#include "choreography/Chor.h"
#include "display/D3DGADriver.h"
#include "model/Figure.h"
#include "render/RenderHost.h"
#include "render/interactive/InterfaceRenderInfo.h"

#include <array>
#include <atomic>
#include <string>
#include <vector>

struct RecordedLine {
    Vec3 a, b;
    std::uint32_t color; // 0xAARRGGBB
    // A line of world points, recorded in view space through the list's view transform.
    bool world = false;
};

// Everything the lists of one test drew.
struct DrawingLog {
    int lists = 0;
    int executed = 0;
    int triangles = 0;
    // Outline rectangles, as {left, top, right, bottom}.
    std::vector<std::array<int, 4>> rects;
    std::vector<RecordedLine> lines;
};

class LoggingDisplayList : public RecordingDisplayList {
public:
    LoggingDisplayList(RenderInfo* view, DrawingLog& log) : RecordingDisplayList(view), log_(log) {
        ++log_.lists;
    }
    void SetColor(const GAObjectRef* color) override { color_ = PackedColorOf(color); }
    void DrawLineColored(Vec3 a, Vec3 b, const GAObjectRef* color) override {
        log_.lines.push_back({a, b, PackedColorOf(color)});
    }
    void DrawLine(Vec3 a, Vec3 b) override { log_.lines.push_back({a, b, color_}); }
    void DrawWorldLineColored(const Vec3& a, const Vec3& b, const GAObjectRef* color) override {
        LogWorldLine(a, b, PackedColorOf(color));
    }
    void DrawWorldLine(const Vec3& a, const Vec3& b) override { LogWorldLine(a, b, color_); }
    void DrawRect(int left, int top, int right, int bottom, float) override {
        log_.rects.push_back({left, top, right, bottom});
    }
    int DrawClippedShadeTriangle(ShadeContext*) override {
        ++log_.triangles;
        return 1;
    }
    int Execute() override {
        ++log_.executed;
        return 0;
    }

private:
    void LogWorldLine(const Vec3& a, const Vec3& b, std::uint32_t color) {
        const Matrix34* toView = renderInfo->viewTransform;
        log_.lines.push_back({toView ? toView->TransformPoint(a) : a,
                              toView ? toView->TransformPoint(b) : b, color, true});
    }

    DrawingLog& log_;
    std::uint32_t color_ = 0;
};

// The software driver, whose display lists record into a log.
class LoggingDriver : public D3DGADriver {
public:
    LoggingDriver() : D3DGADriver(MakeSoftwareDisplay()) {}
    DisplayList* NewDisplayList(RenderInfo* view, int) override {
        return new LoggingDisplayList(view, log);
    }
    DrawingLog log;
};

// Installs a logging driver as the application's for the life of the object.
class InstalledLoggingDriver {
public:
    InstalledLoggingDriver() : previous_(GetApp().Driver) {
        driver_.ResetDefaults();
        driver_.Initialize();
        GetApp().Driver = &driver_;
    }
    ~InstalledLoggingDriver() { GetApp().Driver = previous_; }
    DrawingLog& Log() { return driver_.log; }

private:
    LoggingDriver driver_;
    GADriver* previous_;
};

// Shell answers the tests choose; installed for the life of the object.
class TestRenderHost : public RenderHost {
public:
    TestRenderHost() : previous_(InstallRenderHost(this)) {}
    ~TestRenderHost() override { InstallRenderHost(previous_); }
    bool InterruptDrawing() const override { return interruptDrawing; }
    float InterruptLimit() const override { return interruptLimit; }
    int CommandMode() const override { return commandMode; }
    ColorBytes Scheme(SchemeColor item) const override {
        return {static_cast<std::uint8_t>(10 * (static_cast<int>(item) + 1)), 0, 0, 0};
    }
    bool UserInterrupted() const override { return userInterrupted; }
    int ManipulatorSize() const override { return manipulatorSize; }

    bool interruptDrawing = false;
    int manipulatorSize = 0;
    float interruptLimit = 0;
    int commandMode = 0;
    std::atomic<bool> userInterrupted{false};

private:
    const RenderHost* previous_;
};

// The packed colour a scheme item of TestRenderHost gives.
inline std::uint32_t SchemePacked(SchemeColor item) {
    return static_cast<std::uint32_t>(10 * (static_cast<int>(item) + 1)) << 16;
}

// A parallel front view of `size` pixels square, `scale` pixels per unit, centred on the origin.
inline void SetUpParallelView(RenderInfo& view, int size, float scale) {
    view.clipLeft = view.clipTop = 0;
    view.clipRight = view.clipBottom = static_cast<std::int16_t>(size - 1);
    view.width = view.height = size;
    view.windowCenterX = view.windowCenterY = static_cast<std::int16_t>(size / 2);
    view.SetScale(scale);
    view.SetFlags(kRenderViewChanged);
}
