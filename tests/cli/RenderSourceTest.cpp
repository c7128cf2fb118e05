// Choosing what a run renders: a choreography through the camera asked for or its first, a
// model from the front fitted as a new model window fits it, and the refusals.
#include "RenderSource.h"
#include "RendererRun.h"

#include "TestSupport.h"
#include "app/CommandLineDocument.h"
#include "app/Project.h"
#include "choreography/Camera.h"
#include "choreography/Chor.h"
#include "model/FigureCache.h"
#include "render/RenderInfo.h"

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture object for each test, so `error_` and `status_` start empty and
// zero there, but they carry over between the rows of a loop inside one test.
class RenderSourceChoice : public ::testing::Test {
protected:
    void SetUp() override { FreshHost(); }
    // The project opened by a test is released here. The RenderSource objects are locals of the
    // loops, so they are gone before the project they were chosen from.
    void TearDown() override { delete GetCurrentProject(); }

    // Uses EXPECT_TRUE because the ASSERT macros return without a value and cannot stand in a
    // function that returns a reference.
    Project& Open(const std::string& example) {
        EXPECT_TRUE(OpenCommandLineDocument(ExamplePath(example).string().c_str()));
        return *GetCurrentProject();
    }
    std::string error_;
    int status_ = 0;
};

// An empty name, the short name and the full name in lower case must all lead to the same camera
// object, the scene's first. The title gives the camera's full name whichever form was asked for.
TEST_F(RenderSourceChoice, AChoreographyThroughItsCamera) {
    Project& project = Open("Shot.prj");
    for (const char* camera : {"", "Camera1", "shortcut to camera1"}) {
        RenderSource source;
        RenderOptions options;
        options.file = "scene";
        options.camera = camera;
        ASSERT_TRUE(ChooseRenderSource(project, options, 160, 120, 1, 1, source, error_, status_))
            << camera << ": " << error_;
        ASSERT_NE(source.scene, nullptr);
        EXPECT_EQ(source.model, nullptr);
        EXPECT_EQ(source.view->viewKind, 100) << camera;
        EXPECT_EQ(source.view->camera, source.scene->firstCamera) << camera;
        EXPECT_EQ(source.title, "Shot through Shortcut to Camera1");
    }
}

TEST_F(RenderSourceChoice, AModelFittedFromTheFront) {
    Project& project = Open("Box.mdl");
    struct Case {
        int width, height;
        // Pixels per unit with a tenth of margin: at 320 x 240 the height gives 240 / 10 / 1.1,
        // about 21.8, while the width would allow 29.1; at 100 x 300 the width gives about 9.1.
        float scale;
    } cases[] = {
        // The 10 by 10 box: the height limits a wide view, the width a tall one.
        {320, 240, 240 / 10.0f / 1.1f},
        {100, 300, 100 / 10.0f / 1.1f},
    };
    for (const Case& c : cases) {
        RenderSource source;
        RenderOptions options;
        options.file = "scene";
        ASSERT_TRUE(
            ChooseRenderSource(project, options, c.width, c.height, 1, 1, source, error_, status_))
            << error_;
        ASSERT_NE(source.model, nullptr);
        // A model on its own still comes with a scene, and that scene must hold a figure.
        EXPECT_NE(source.scene->firstFigure, nullptr);
        const RenderInfo& view = *source.view;
        EXPECT_EQ(view.viewKind, 0);
        // The box runs from 0 to 10 on both axes, so a pan of -5 brings its centre to the origin
        // of the view.
        EXPECT_FLOAT_EQ(view.panX, -5);
        EXPECT_FLOAT_EQ(view.panY, -5);
        EXPECT_FLOAT_EQ(view.HorizontalScale(), c.scale) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(view.VerticalScale(), c.scale);
        // Whole pixels: 160 for the wide view, 50 for the tall one.
        EXPECT_EQ(view.windowCenterX, c.width / 2);
        EXPECT_EQ(source.title, "Box from the front");
    }
}

// An empty field stands for an option that was not given. The last row asks for `shot` in lower
// case and must still find the choreography, so that the refusal falls on the camera; its message
// spells the name as the project has it, Shot, and lists the cameras to choose from.
TEST_F(RenderSourceChoice, RefusalsSayWhyWithTheirStatus) {
    Project& project = Open("Shot.prj");
    struct Case {
        std::string chor, model, camera;
        int status;
        const char* error;
    } cases[] = {
        {"Other", "", "", kExitBadOptions,
         "--chor Other: the project holds no choreography of that name"},
        {"", "Ball", "", kExitBadOptions, "--model Ball: the project holds no model of that name"},
        {"", "Box", "Camera1", kExitBadOptions,
         "--camera Camera1: a model is rendered from the front; cameras belong to "
         "choreographies"},
        {"shot", "", "Light1", kExitBadOptions,
         "--camera Light1: the choreography Shot has no camera of that name; its cameras: "
         "Shortcut to Camera1"},
    };
    for (const Case& c : cases) {
        RenderOptions options;
        options.chor = c.chor;
        options.model = c.model;
        options.camera = c.camera;
        RenderSource source;
        options.file = "scene";
        EXPECT_FALSE(ChooseRenderSource(project, options, 160, 120, 1, 1, source, error_, status_));
        EXPECT_EQ(error_, c.error);
        EXPECT_EQ(status_, c.status) << c.error;
    }
}

} // namespace
