// A view of ours without a window: a parallel view of 200 x 200 pixels whose window centre is
// (100, 100) and whose scale is one pixel per unit, so that a view point (x, y) lies at window
// (100 + x, 100 - y). Its buffers exist, so drawing and presenting run as in a window.
#pragma once

#include "TestDisplayDriver.h"
#include "TestSupport.h"

#include "app/SchemeItems.h"
#include "platform/HeadlessHost.h"
#include "render/RenderInfo.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "shell/core/CVeskView.h"

#include <gtest/gtest.h>

#include <memory>

class ManipulatorViewFixture : public ::testing::Test {
protected:
    static constexpr int kHandleSize = 3;

    void SetUp() override {
        host = &FreshHost();
        FillDefaultSchemeItems();
        SchemeItemTable()[kSchemeManipulators].size = kHandleSize;
        ASSERT_TRUE(driver.Initialized());
        view = std::make_unique<CVeskView>(new ModelRenderInfo);
        view->OnCreate();
        view->OnSize(200, 200);
        RenderInfo& context = *view->renderInfo;
        context.SetScale(1);
        context.panX = context.panY = 0;
        context.windowCenterX = context.windowCenterY = 100;
    }
    void TearDown() override { view.reset(); }

    RenderInfo& Context() { return *view->renderInfo; }

    HeadlessHost* host = nullptr;
    InstalledDisplayDriver driver;
    std::unique_ptr<CVeskView> view;
};
