// Reading and writing model files in the tests: a project with its Objects folder, fixtures
// copied into a scratch folder, and streams seen as text.
#pragma once

#include "ModelTestSupport.h"
#include "ResavedFile.h"
#include "TestSupport.h"

#include "StreamText.h"
#include "app/Project.h"
#include "foundation/MemoryStream.h"
#include "model/ModelFile.h"
#include "model/ObjectCacheContainer.h"

#include <string>

inline std::string FixtureText(const char* name) {
    return ReadWholeFile(TestDataPath(std::string("model/") + name));
}

// The points of the model in walk order, spline by spline.
inline std::vector<ControlPoint*> ModelPoints(FigureCache& model) {
    std::vector<ControlPoint*> points;
    ForEachModelPoint(model.splines, [&](ControlPoint* point) { points.push_back(point); });
    return points;
}

// The model's file as a save writes it without what the next draw finds again: the patches and
// the points' cache marks (with the point flags in `alsoCleared`).
inline std::string ResaveWithoutCaches(FigureCache& model, std::uint32_t alsoCleared = 0) {
    model.modelFlags |= kModelPatchesStale;
    ForEachModelPoint(model.splines, [alsoCleared](ControlPoint* point) {
        point->flags &= ~(CP_POSITION_VALID | CP_IN_TANGENT_VALID | CP_OUT_TANGENT_VALID |
                          CP_BASE_TANGENTS_VALID | CP_SCREEN_CACHE_BITS | alsoCleared);
    });
    return Resave(model);
}

class ModelFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = &FreshHost();
        project_ = CreateProject("Project1");
        folder_ = project_->GetObjectsFolder();
    }
    void TearDown() override { delete project_; }

    String ScratchPath(const std::string& name) {
        return String((scratch_ / name).string().c_str());
    }
    // Writes `bytes` into the scratch folder as `name`; answers its path.
    String WriteScratch(const std::string& name, const std::string& bytes) {
        WriteWholeFile(scratch_ / name, bytes);
        return ScratchPath(name);
    }
    String CopyFixture(const char* name) { return WriteScratch(name, FixtureText(name)); }
    // The model file read into the Objects folder; null when it was refused.
    FigureCache* Load(String path) { return FindOrLoadModelFile(path, folder_, false); }

    HeadlessHost* host_ = nullptr;
    Project* project_ = nullptr;
    VeskObject* folder_ = nullptr;
    ScratchFolder scratch_;
};
