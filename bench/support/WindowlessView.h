// A 1280x720 view with no window for the benchmarks of the views: what it presents is counted,
// not shown.
#pragma once

#include "app/VeskApp.h"
#include "display/DisplayWindow.h"
#include "display/GADriver.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "shell/core/CVeskView.h"

#include <cstdint>

constexpr int kWindowlessWidth = 1280;
constexpr int kWindowlessHeight = 720;

// Takes what is presented and keeps only its extent.
class RecordingTarget : public DisplayWindow {
public:
    int ClientWidth() const override { return kWindowlessWidth; }
    int ClientHeight() const override { return kWindowlessHeight; }
    void ShowPixels(int, int, int width, int height, const std::uint32_t*, int) override {
        ++presents;
        pixels += static_cast<long>(width) * height;
    }
    long presents = 0;
    long pixels = 0;
};

class WindowlessView : public CVeskView {
public:
    // The view's own buffer, which a window's creation would make.
    explicit WindowlessView(RecordingTarget& target)
        : CVeskView(new ModelRenderInfo), target_(target) {
        displayBuffer = GetApp().Driver->NewRenderBuffer();
    }

    // Draws as the program's model, action and choreography views do.
    void OnDraw() override { DrawView(); }
    // The time the view draws at, as an animation window's document time.
    float GetViewTime() override { return viewTime; }
    float viewTime = 1.0f;

protected:
    DisplayWindow* PresentTarget() override { return &target_; }

private:
    RecordingTarget& target_;
};
