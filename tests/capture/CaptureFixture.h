// A capture over a real figure: the three-bone arm of tests/data/capture (Bone1 to Bone3 in a
// chain along +z) placed in a scene with an action, and a document that stands where the
// action window will: it keeps the time, shows it in the frame bar and counts its redraws.
#pragma once

#include "TestSupport.h"

#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/ActionCacheContainer.h"
#include "animation/ChannelItem.h"
#include "animation/ChannelKey.h"
#include "animation/SkeletalChannel.h"
#include "app/Project.h"
#include "capture/CalibrationOperations.h"
#include "capture/CaptureControl.h"
#include "capture/CaptureDocument.h"
#include "choreography/Chor.h"
#include "choreography/ScriptObject.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

class TestCaptureDocument : public CaptureDocument {
public:
    float GetTime() const override { return time; }
    void SetTime(float frame) override {
        time = frame;
        HostWorkspace().SetCurrentFrameTime(frame);
    }
    Figure* GetFigure() const override { return figure; }
    void RedrawViews() override { ++redraws; }
    void DrawViewsNow() override { ++drawsNow; }

    static HeadlessWorkspace& HostWorkspace() {
        return static_cast<HeadlessHost&>(Host()).Workspace();
    }

    float time = 1;
    Figure* figure = nullptr;
    int redraws = 0;
    int drawsNow = 0;
};

class CaptureRig : public ::testing::Test {
protected:
    void SetUp() override {
        host = &FreshHost();
        project = CreateProject("Arms");
        ASSERT_TRUE(project);
        scene = Chor::ChorWithFlag(true);
        project->AppendChild(scene);
        String path(TestDataPath(ModelFile()).string().c_str());
        model = FindOrLoadModelFile(path, project->GetObjectsFolder(), false);
        ASSERT_TRUE(model);
        figure = Figure::FigureFromCache(model, scene, true);
        ASSERT_TRUE(figure);
        cache = ActionCache::ActionCacheInParent("Action1", project->GetActionsFolder());
        cache->frameCount = 30;
        Action::ActionWithOwner(figure, cache);
        figure->UpdateActiveActions(1);
        figure->RebindActions();
        figure->SetActionTimes(1);
        document.figure = figure;
        document.SetTime(1);
        SetCaptureDocument(&document);
        SetCaptureScale(1);
        DisplayModelWhileCapturing = 0;
    }
    void TearDown() override {
        EndCapturing();
        SetCaptureDocument(nullptr);
        SetCaptureScale(1);
        DisplayModelWhileCapturing = 0;
        delete GetCurrentProject();
    }

    // The model placed in the scene, under tests/data.
    virtual const char* ModelFile() const { return "capture/Arm.mdl"; }

    Bone* BoneNamed(const char* name) { return FindScriptObjectByName(figure, String(name)); }

    // The value of a keyed item of the bone's channel at a frame; the test fails without it.
    float KeyedValue(const char* bone, int item, float frame) {
        Bone* found = BoneNamed(bone);
        bool hasKeys = false;
        float value =
            found && found->channel ? found->channel->GetItemValueKeyed(item, frame, hasKeys) : 0;
        EXPECT_TRUE(hasKeys) << bone << " item " << item;
        return value;
    }
    // The keys of an item of the bone's channel in time order: frame and value.
    std::vector<std::pair<float, float>> ItemKeys(const char* bone, int item) {
        std::vector<std::pair<float, float>> keys;
        Bone* found = BoneNamed(bone);
        ChannelItem* keyed = found && found->channel ? found->channel->FindItem(item) : nullptr;
        for (ChannelKey* key = keyed ? keyed->firstKey : nullptr; key; key = key->next)
            keys.push_back({key->Frame(), key->value});
        return keys;
    }
    std::vector<float> KeyFrames(const char* bone, int item) {
        std::vector<float> frames;
        for (const auto& [frame, value] : ItemKeys(bone, item))
            frames.push_back(frame);
        return frames;
    }
    std::vector<float> KeyValues(const char* bone, int item) {
        std::vector<float> values;
        for (const auto& [frame, value] : ItemKeys(bone, item))
            values.push_back(value);
        return values;
    }
    bool HasKeys(const char* bone, int item) {
        Bone* found = BoneNamed(bone);
        return found && found->channel && found->channel->FindItem(item);
    }

    HeadlessHost* host = nullptr;
    Project* project = nullptr;
    Chor* scene = nullptr;
    FigureCache* model = nullptr;
    Figure* figure = nullptr;
    ActionCache* cache = nullptr;
    TestCaptureDocument document;
};

// A script file in memory, read like a file on disk.
class ScriptFile {
public:
    explicit ScriptFile(const std::string& text) {
        file_ = std::tmpfile();
        std::fwrite(text.data(), 1, text.size(), file_);
        std::rewind(file_);
    }
    ~ScriptFile() { std::fclose(file_); }
    ScriptFile(const ScriptFile&) = delete;
    ScriptFile& operator=(const ScriptFile&) = delete;
    std::FILE* get() const { return file_; }

private:
    std::FILE* file_;
};
