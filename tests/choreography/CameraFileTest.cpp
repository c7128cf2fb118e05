// The sections of cameras, lights and null objects: definitions in the project's Objects folder,
// placements in a choreography file, and what happens to damaged or dangling ones.
#include "TestSupport.h"

#include "app/Project.h"
#include "choreography/Camera.h"
#include "choreography/CameraCache.h"
#include "choreography/Chor.h"
#include "choreography/ChorAction.h"
#include "choreography/Light.h"
#include "choreography/LightCache.h"
#include "choreography/NullObject.h"
#include "choreography/ObjectChorChannels.h"
#include "foundation/MemoryStream.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "model/SegmentCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each test starts from two data files held as text, writes them into a scratch folder with at
// most one edit, and opens the project from there. The tests can therefore check how one changed
// line is read, and compare a saved file with the text it came from.
class CameraFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = &FreshHost();
        fs::create_directory(scratch_ / "Scenes");
        // Both texts stay unedited for the whole test. Open changes copies, so a loop can open one
        // variant after another and a save can be compared with what was read.
        project_ = ReadWholeFile(TestDataPath("choreography/Cameras.prj"));
        cho_ = ReadWholeFile(TestDataPath("choreography/Scenes/Cameras.cho"));
    }
    // Tests that loop delete their project at the end of each pass. Nothing is current then, and
    // deleting a null pointer does nothing.
    void TearDown() override { delete GetCurrentProject(); }

    // Writes both files (with `from` replaced by `to` in one of them) and opens the project.
    bool Open(const std::string& from = "", const std::string& to = "", bool inCho = false) {
        std::string prj = project_, cho = cho_;
        // An empty `from` means no edit. It has to be tested for, since find("") matches at 0 and
        // `to` would be put in front of the text.
        if (!from.empty()) {
            std::string& text = inCho ? cho : prj;
            // Only the first match is replaced, so `from` must be long enough for its first place
            // in the file to be the one meant. If it isn't found the test is marked failed and
            // replace then throws std::out_of_range, so no case can pass on unedited text.
            const auto at = text.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            text.replace(at, from.size(), to);
        }
        // Both files are written on each call, the unedited one too, so neither an earlier edit
        // nor an earlier save carries over into the next open.
        WriteWholeFile(scratch_ / "Cameras.prj", prj);
        WriteWholeFile(scratch_ / "Scenes" / "Cameras.cho", cho);
        return OpenProjectFile((scratch_ / "Cameras.prj").c_str());
    }
    // Looks the folder up anew on each call, so it follows the project now open. It dereferences
    // without a check and may be called only after Open has succeeded.
    static ObjectCacheContainer& Objects() { return *GetCurrentProject()->GetObjectsFolder(); }
    static Chor* Scene() {
        for (VeskObject* child = GetCurrentProject()->GetFirstChild(); child;
             child = child->GetNextSibling())
            if (Chor* chor = dynamic_cast<Chor*>(child))
                return chor;
        return nullptr;
    }
    // Looks at direct children only and takes a derived class as a match, giving null if there is
    // none. A camera further down among a model's bones is not found this way.
    template <class Kind> static Kind* First(const VeskObject& parent) {
        for (VeskObject* child = parent.GetFirstChild(); child; child = child->GetNextSibling())
            if (Kind* found = dynamic_cast<Kind*>(child))
                return found;
        return nullptr;
    }
    // The object passed in is marked without being asked. A child that can't be modified is
    // skipped together with all that lies below it.
    static void MarkSubtree(VeskObject& object) {
        object.SetModified();
        for (VeskObject* child = object.GetFirstChild(); child; child = child->GetNextSibling())
            if (child->CanBeModified())
                MarkSubtree(*child);
    }

    // Kept across later FreshHost() calls: the dangling-shortcut test renews the host for each
    // case and goes on reading messages through this pointer.
    HeadlessHost* host_ = nullptr;
    ScratchFolder scratch_;
    std::string project_, cho_;
};

} // namespace

TEST_F(CameraFileTest, AllSixSectionsLoadAndSaveByteForByte) {
    ASSERT_TRUE(Open());
    // A shortcut that can't be resolved is reported to the user, so an empty list also means that
    // no placed object was dropped.
    EXPECT_TRUE(host_->Messages().empty());
    auto* camera = First<CameraCache>(Objects());
    auto* light = First<LightCache>(Objects());
    auto* null = First<NullObjectCache>(Objects());
    ASSERT_TRUE(camera && light && null);
    EXPECT_EQ(camera->type, kCameraGame);
    EXPECT_FLOAT_EQ(camera->backgroundRed, 1);
    // Color bytes become fractions of 255, so 128 reads as about 0.502 and not as 0.5.
    EXPECT_FLOAT_EQ(camera->backgroundGreen, 128 / 255.0f);
    EXPECT_FLOAT_EQ(camera->backgroundBlue, 0);
    EXPECT_FLOAT_EQ(camera->focalLength, 35);
    EXPECT_FLOAT_EQ(camera->focusDistance, 450);
    EXPECT_FLOAT_EQ(camera->aperture, 2.8f);
    EXPECT_FLOAT_EQ(camera->fogDistance, 1000);
    EXPECT_FLOAT_EQ(camera->globalAmbiance, -20);
    EXPECT_EQ(light->type, kLightKlieg);
    EXPECT_FLOAT_EQ(light->intensity, 1.5f);
    EXPECT_FLOAT_EQ(light->coneAngle, 20);
    EXPECT_FLOAT_EQ(light->softness, 0.25f);
    // The light's color array runs blue, green, red: index 2 is red and index 0 is blue. This is
    // the reverse of the camera's separately named fields.
    EXPECT_FLOAT_EQ(light->color[2], 1);
    EXPECT_FLOAT_EQ(light->color[0], 128 / 255.0f);

    Chor* scene = Scene();
    ASSERT_TRUE(scene);
    auto* placedCamera = First<Camera>(*scene);
    auto* placedLight = First<Light>(*scene);
    auto* placedNull = First<NullObject>(*scene);
    ASSERT_TRUE(placedCamera && placedLight && placedNull);
    // The shortcuts are compared by pointer: each must have found the definition object itself in
    // the Objects folder, not a copy with equal values.
    EXPECT_EQ(placedCamera->cache, camera);
    EXPECT_EQ(placedLight->cache, light);
    EXPECT_EQ(placedNull->cache, null);
    // The link also runs back, from the definition to its placed object, which is how a changed
    // definition reaches its instances.
    EXPECT_EQ(camera->instances->instance, placedCamera);
    EXPECT_EQ(scene->firstCamera, placedCamera);
    EXPECT_EQ(scene->firstLight, placedLight);
    EXPECT_EQ(placedCamera->cameraFlags & kCameraConeVisible, 0u);
    EXPECT_TRUE(placedCamera->scriptFlags & kScriptWireframe);
    EXPECT_TRUE(placedLight->scriptFlags & kScriptShaded);
    EXPECT_TRUE(placedNull->scriptFlags & kScriptWireframe);
    // Loading appends children, resolves shortcuts and fills channels, yet none of this may count
    // as a change by the user.
    EXPECT_FALSE(scene->IsSubtreeModified());

    // Their chor channels are of their own kinds, and apply during their ranges.
    auto* lens = dynamic_cast<CameraChorChannel*>(
        placedCamera->firstChorAction ? placedCamera->firstChorAction->GetFirstChild() : nullptr);
    // Without a chor action the dynamic_cast gets null and gives null, so the test stops at the
    // assertion below instead of crashing. The camera's lookup above works the same way.
    auto* lamp = dynamic_cast<LightChorChannel*>(
        placedLight->firstChorAction ? placedLight->firstChorAction->GetFirstChild() : nullptr);
    ASSERT_TRUE(lens && lamp);
    EXPECT_EQ(lamp->firstRange->start, 10);
    struct Case {
        float frame;
        float focalLength;
        float coneAngle;
    };
    // The focal length rises by 2 a frame: 35 at frame 1, 35 + 7 * 2 = 49 at 8 and 35 + 14 * 2 =
    // 63 at 15. The cone angle is 30 from the channel at frames 1 and 15. Frame 8 lies outside the
    // channel's ranges, so the definition's 20 shows through.
    const Case cases[] = {{1, 35, 30}, {8, 49, 20}, {15, 63, 30}};
    for (const Case& c : cases) {
        // The time must be set before the two evaluations, which read their channels at the
        // scene's current frame.
        scene->SetTime(c.frame);
        placedCamera->EvaluateChannels();
        placedLight->EvaluateChannels();
        EXPECT_NEAR(placedCamera->focalLength, c.focalLength, 1e-3f) << c.frame;
        EXPECT_FLOAT_EQ(placedLight->coneAngle, c.coneAngle) << c.frame;
    }

    // The definitions' boxes, which the files hold but no reader takes, are worked out again
    // from their bones: a save of what was read writes them as they were.
    MarkSubtree(*GetCurrentProject());
    ASSERT_TRUE(GetCurrentProject()->SaveFile());
    // Comparing whole files also covers line ends, the order of the lines and the way numbers are
    // written.
    EXPECT_EQ(ReadWholeFile(scratch_ / "Cameras.prj"), project_);
    EXPECT_EQ(ReadWholeFile(scratch_ / "Scenes" / "Cameras.cho"), cho_);
}

// A light's choice of shadow maps is kept in its section, on a line of its own after
// CastShadows that a light without the choice does not write (the test above), and a project
// opened again has it.
TEST_F(CameraFileTest, AShadowMapChoiceIsSavedAndOpenedAgain) {
    ASSERT_TRUE(Open());
    auto* light = First<LightCache>(Objects());
    ASSERT_TRUE(light);
    EXPECT_FALSE(light->UsesShadowMaps());
    light->flags |= kLightUseShadowMaps;
    // Setting a bit in flags does not mark the definition as modified, so a caller that changes
    // the switch has to do it.
    light->SetModified();
    ASSERT_TRUE(GetCurrentProject()->SaveFile());
    // The expected file is the original with one line put in after the first CastShadows line, so
    // the comparison also shows that nothing else in the file moved.
    std::string expected = project_;
    const std::string casts = "CastShadows=TRUE\r\n";
    expected.insert(expected.find(casts) + casts.size(), "UseShadowMaps=TRUE\r\n");
    const std::string saved = ReadWholeFile(scratch_ / "Cameras.prj");
    EXPECT_EQ(saved, expected);
    delete GetCurrentProject();
    ASSERT_TRUE(OpenProjectFile((scratch_ / "Cameras.prj").c_str()));
    // The old pointer went with the deleted project, so the definition is looked up again in the
    // new one.
    light = First<LightCache>(Objects());
    ASSERT_TRUE(light);
    EXPECT_TRUE(light->UsesShadowMaps());
    // Reading the switch back from the file leaves the definition unmodified, like any other value
    // that was loaded.
    EXPECT_FALSE(light->IsModified());
}

TEST_F(CameraFileTest, TypeWordsIgnoreCaseAndUnknownOnesReadAsTheDefaultKind) {
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        std::int32_t cameraType;
        std::uint8_t lightType;
    };
    // Each row edits one Type line, and the other kind must keep what the file gives it, GAME or
    // KLIEG. Unknown words fall back to perspective and bulb, the types a new definition starts
    // with.
    const Case cases[] = {
        {"game in small letters", "Type=GAME", "Type=game", kCameraGame, kLightKlieg},
        {"an unknown camera type", "Type=GAME", "Type=FISHEYE", kCameraPerspective, kLightKlieg},
        {"orthogonal", "Type=GAME", "Type=Orthogonal", kCameraOrthogonal, kLightKlieg},
        {"sun in small letters", "Type=KLIEG", "Type=sun", kCameraGame, kLightSun},
        {"an unknown light type", "Type=KLIEG", "Type=NEON", kCameraGame, kLightBulb},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Open(c.from, c.to));
        EXPECT_EQ(First<CameraCache>(Objects())->type, c.cameraType);
        EXPECT_EQ(First<LightCache>(Objects())->type, c.lightType);
        // The project is closed in each pass because the next Open makes another one, and TearDown
        // deletes just the one that is current.
        delete GetCurrentProject();
    }
}

TEST_F(CameraFileTest, ANullDefinitionKeepsItsFixedBoneWhateverTheFileSays) {
    // The added lines give the bone another pivot, end, color and draw mode. Had any of them been
    // taken, the checks below would see 5s and 9s in place of the fixed values.
    ASSERT_TRUE(Open("Name=Null1\r\n",
                     "Name=Null1\r\nPivot=5 5 5\r\nEnd=9 9 9\r\nBoneColor=1 2 3 0\r\n"
                     "DrawMode=Bound\r\n"));
    auto* null = First<NullObjectCache>(Objects());
    ASSERT_TRUE(null);
    // The fixed bone runs from the origin to (0,0,10) with its roll handle at y = 4, the same as
    // in a null object made new.
    EXPECT_EQ(null->end.z, 10);
    EXPECT_EQ(null->end.x, 0);
    EXPECT_EQ(null->pivot.x, 0);
    EXPECT_EQ(null->rollHandle.y, 4);
    EXPECT_EQ(null->color, DefaultBoneColor(0));
    EXPECT_EQ(null->GetDrawMode(), kDrawModeCurved);
    null->SetModified();
    MemoryStream stream;
    stream.Open(0);
    null->Save(stream);
    // The section is saved with its name alone, so the lines added above are gone after a load and
    // a save.
    EXPECT_EQ(std::string(stream.Data(), stream.Size()),
              "[NULLOBJECT]\r\nName=Null1\r\n[ENDNULLOBJECT]\r\n");
}

TEST_F(CameraFileTest, AShortcutToNoDefinitionOfItsKindIsDroppedAndTheUserTold) {
    struct Case {
        const char* name;
        const char* from;
        const char* to;
    };
    // A camera naming the light, a light naming nothing there, a null naming a camera.
    const Case cases[] = {
        {"camera", "ShortcutTo=Camera1", "ShortcutTo=Light1"},
        {"light", "ShortcutTo=Light1", "ShortcutTo=Light9"},
        {"null object", "ShortcutTo=Null1", "ShortcutTo=Camera1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh host per case starts the message count at zero, so the single message expected
        // below belongs to this case.
        FreshHost();
        // The last argument sends the edit to the choreography, where the shortcut sections are.
        ASSERT_TRUE(Open(c.from, c.to, true));
        Chor* scene = Scene();
        ASSERT_TRUE(scene);
        // The file places three objects. Two left means that the bad shortcut was dropped without
        // taking its neighbors along.
        int placed = 0;
        for (VeskObject* child = scene->GetFirstChild(); child; child = child->GetNextSibling())
            ++placed;
        EXPECT_EQ(placed, 2);
        // This one has to be an assertion, as the next line reads the first message.
        ASSERT_EQ(host_->Messages().size(), 1u);
        EXPECT_NE(host_->Messages()[0].text.find("is left out"), std::string::npos);
        // Both sides are booleans. In the camera case the one shortcut to Camera1 is gone, so the
        // definition must have no instances; in the other two cases it must still have one.
        EXPECT_EQ(First<CameraCache>(Objects())->instances == nullptr,
                  std::string(c.name) == "camera");
        // No camera without a definition may be left in the scene's list. In the camera case the
        // loop may find the list empty and then checks nothing.
        for (Camera* camera = scene->firstCamera; camera; camera = camera->nextCamera)
            EXPECT_TRUE(camera->cache);
        delete GetCurrentProject();
    }
}

TEST_F(CameraFileTest, AShortcutSectionInTheObjectsFolderMakesNothing) {
    // The stray section goes in just before the folder's end mark, and names a definition that
    // exists, so it can't be refused for a name that isn't found.
    ASSERT_TRUE(Open("[ENDOBJECTS]", "[CAMERASHORTCUT]\r\nName=Stray\r\nShortcutTo=Camera1\r\n"
                                     "[ENDCAMERASHORTCUT]\r\n[ENDOBJECTS]"));
    EXPECT_FALSE(First<Camera>(Objects()));
    // The definition's one instance is the camera placed in the choreography. A second entry would
    // mean that the stray section had been registered.
    EXPECT_FALSE(First<CameraCache>(Objects())->instances->next);
}

TEST_F(CameraFileTest, ADefinitionHoldsNoDefinitionOfAnotherKind) {
    struct Case {
        const char* end;
        const char* nested;
    };
    const Case cases[] = {
        {"[ENDLIGHT]", "[NULLOBJECT]\r\nName=Inner\r\n[ENDNULLOBJECT]\r\n"},
        {"[ENDCAMERA]", "[LIGHT]\r\nName=Inner\r\n[ENDLIGHT]\r\n"},
        {"[ENDNULLOBJECT]", "[CAMERA]\r\nName=Inner\r\n[ENDCAMERA]\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nested);
        FreshHost();
        // The end mark is replaced by the nested section followed by the same end mark, which puts
        // the nested section inside the definition.
        ASSERT_TRUE(Open(c.end, std::string(c.nested) + c.end));
        for (VeskObject* definition = Objects().GetFirstChild(); definition;
             definition = definition->GetNextSibling()) {
            // The inner section must become neither a child of the definition nor, by the next
            // check, a definition of its own beside it.
            EXPECT_EQ(definition->GetFirstChild(), nullptr) << definition->GetName().CStr();
            EXPECT_STRNE(definition->GetName().CStr(), "Inner");
        }
        // Every placed object is still there and closes with the project.
        int placed = 0;
        for (VeskObject* child = Scene()->GetFirstChild(); child; child = child->GetNextSibling())
            ++placed;
        EXPECT_EQ(placed, 3);
        delete GetCurrentProject();
    }
}

TEST_F(CameraFileTest, ACameraAmongAModelsBonesComesBackFromTheModelFileAndIsPlacedWithIt) {
    std::string model = ReadWholeFile(ExamplePath("Box.mdl"));
    // The lines stand in the order in which a camera is saved, because the saved text is compared
    // with this one up to the bounds.
    std::string section =
        "[CAMERA]\r\nName=Lens\r\nType=PERSPECTIVE\r\nBackgroundColor=0 0 0 0\r\n"
        "FocalLength=24\r\nFocalDistance=600\r\nAperture=0\r\nFogDistance=0\r\n"
        "GlobalAmbiance=0\r\nPivot=0 0 0\r\nEnd=0 0 100\r\nRollHandle=0 40 0\r\n"
        "BoneColor=0 0 0 0\r\nDrawMode=Curved\r\nWireframe=TRUE\r\nShaded=FALSE\r\n"
        "Chained=FALSE\r\nHidden=FALSE\r\nBounds=" +
        std::string(48, ' ') + "\r\n[ENDCAMERA]\r\n";
    // A box is 8 corners of 3 numbers. 24 times "0 " makes 48 characters, exactly the run of
    // spaces that it replaces.
    std::string zeros;
    for (int i = 0; i < 24; ++i)
        zeros += "0 ";
    section.replace(section.find(std::string(48, ' ')), 48, zeros);
    // Inserting before the first end mark puts the camera inside that segment, so it is read as a
    // bone below it.
    const auto lidEnd = model.find("[ENDSEGMENT]");
    ASSERT_NE(lidEnd, std::string::npos);
    model.insert(lidEnd, section);
    WriteWholeFile(scratch_ / "Box.mdl", model);

    // The project has to be open first, since the model is loaded into its Objects folder.
    ASSERT_TRUE(Open());
    String path((scratch_ / "Box.mdl").c_str());
    FigureCache* box = FindOrLoadModelFile(path, &Objects(), false);
    ASSERT_TRUE(box);
    CameraCache* definition = nullptr;
    ForEachBoneCache(box->GetFirstChildCache(), [&](BoneCache* cache) {
        if (auto* camera = dynamic_cast<CameraCache*>(cache))
            definition = camera;
    });
    ASSERT_TRUE(definition);
    // A camera among bones is owned by its model, while a definition standing alone in the Objects
    // folder owns itself.
    EXPECT_EQ(definition->owner, box);
    // 24 differs from the 50 a new camera starts with, so the value must come from the section.
    EXPECT_EQ(definition->focalLength, 24);

    Chor* scene = Scene();
    // Remembered before the figure is placed, because the figure's camera takes over the head of
    // the list.
    Camera* own = scene->firstCamera;
    Figure* figure = Figure::FigureFromCache(box, scene, true);
    ASSERT_TRUE(figure);
    ASSERT_NE(scene->firstCamera, own);
    EXPECT_EQ(scene->firstCamera->owner, figure);
    EXPECT_EQ(scene->firstCamera->cache, definition);
    EXPECT_EQ(scene->firstCamera->nextCamera, own);

    // The model file keeps the camera among its bones, its box recomputed with the model's; the
    // scene writes no section for the bone camera.
    box->SetModified();
    // The model writes its content to its own file, which is read below. The stream stands in for
    // the project's, and what lands in it is not looked at.
    MemoryStream parent;
    parent.Open(0);
    ASSERT_TRUE(box->Save(parent));
    const std::string saved = ReadWholeFile(scratch_ / "Box.mdl");
    const auto at = saved.find("[CAMERA]\r\nName=Lens\r\n");
    ASSERT_NE(at, std::string::npos);
    // The comparison stops at the bounds, which were written as zeros and come back computed.
    EXPECT_EQ(saved.substr(at, section.size()).substr(0, section.find("Bounds=")),
              section.substr(0, section.find("Bounds=")));
    // These are the first corner's numbers, the low end of a camera's box. The search starts at
    // the camera's section, so a box earlier in the file can't satisfy it.
    EXPECT_NE(saved.find("Bounds=-6 -11 -41 ", at), std::string::npos);
    scene->SetModified();
    ASSERT_TRUE(GetCurrentProject()->SaveFile());
    EXPECT_EQ(ReadWholeFile(scratch_ / "Scenes" / "Cameras.cho").find("Lens"), std::string::npos);
    // Deleting the figure takes its bone camera out of the scene's list, and the scene's own
    // camera is the head again.
    delete figure;
    EXPECT_EQ(scene->firstCamera, own);
}

// A camera or light made new (the Objects folder's "New Camera" and "New Light", and a new
// choreography's own) is saved with its box, as one read from a file is, not with zeros.
TEST_F(CameraFileTest, ANewDefinitionIsSavedWithItsBox) {
    ASSERT_TRUE(Open());
    // The definitions are made while the array is being filled, and are held by their common base
    // so that one loop can save both kinds.
    const struct {
        BoneCache* definition;
        const char* header;
        const char* bounds;
    } cases[] = {
        {Objects().NewCamera(false), "[CAMERA]\r\nName=Camera", "Bounds=-6 -11 -41 "},
        {Objects().NewLight(false), "[LIGHT]\r\nName=Light", "Bounds=-5 -5 -5 "},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.definition) << c.header;
        MemoryStream stream;
        stream.Open(0);
        ASSERT_TRUE(c.definition->Save(stream));
        const std::string saved(stream.Data(), stream.Size());
        // With a start of 0, rfind matches only at the beginning of the text. The header stops
        // before the number in the name, so it fits whichever number is free.
        EXPECT_EQ(saved.rfind(c.header, 0), 0u) << saved;
        EXPECT_NE(saved.find(c.bounds), std::string::npos) << saved;
    }
}
