// Decals with their stamps, environment maps and rotoscopes in model files: what a load puts
// where, byte-identical saves, missing images and damaged DATA blocks.
#include "ImageMapTestSupport.h"

#include "app/Project.h"
#include "foundation/FileReference.h"
#include "images/ImageBuffer.h"

#include <gtest/gtest.h>

namespace {

TEST_F(ImageMapTest, ModelWithImageMapsLoadsAndSavesByteIdentical) {
    FigureCache* model = LoadMaps();
    ASSERT_NE(model, nullptr);
    auto decals = ChildrenOfType<Surface>(*model, kTypeSurface);
    ASSERT_EQ(decals.size(), 2u);
    EXPECT_EQ(model->firstSurface, decals[0]);
    EXPECT_TRUE(decals[0]->mapFlags & kSurfaceSeeThrough);
    EXPECT_FALSE(decals[1]->mapFlags & kSurfaceSeeThrough);
    EXPECT_EQ(decals[1]->mapType, 3);
    EXPECT_FLOAT_EQ(decals[0]->cornerA.x, -16);
    EXPECT_FLOAT_EQ(decals[0]->cornerB.y, -12);
    auto stamps = ChildrenOfType<Stamp>(*decals[0], kTypeStamp);
    ASSERT_EQ(stamps.size(), 2u);
    EXPECT_EQ(ChildrenOfType<Stamp>(*decals[1], kTypeStamp).size(), 1u);

    // Both decals stamped the patch 1 13 3 2; the points are back in pixels of the 8 x 4 image.
    auto onPatch = EntriesOnPatch(*model, {1, 13, 3, 2});
    ASSERT_EQ(onPatch.size(), 2u);
    EXPECT_EQ(onPatch[0]->ownerMap, decals[0]);
    EXPECT_EQ(onPatch[0]->ownerStamp, stamps[0]);
    EXPECT_EQ(onPatch[1]->ownerMap, decals[1]);
    ExpectNear(onPatch[0]->mapping[3], Vec3(6, 0, -30));
    ExpectNear(onPatch[0]->mapping[8], Vec3(0, 3, -30));
    EXPECT_EQ(EntriesOnPatch(*model, {1, 6, 5, 13}).size(), 1u);
    EXPECT_EQ(EntriesOnPatch(*model, {3, 4, 5, 13}).size(), 1u);
    EXPECT_TRUE(decals[0]->mapFlags & kSurfaceAttached);
    // The three-sided entry fits no patch of the box and waits on its decal, points 6 and 4 zero.
    ASSERT_EQ(CountList(decals[0]->entries), 1);
    ExpectNear(decals[0]->entries->mapping[6], Vec3(0, 0, 0));
    ExpectNear(decals[0]->entries->mapping[4], Vec3(0, 0, 0));
    EXPECT_EQ(stamps[1]->CountEntries(), 2);

    auto maps = ChildrenOfType<Reflect>(*model, kTypeReflect);
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(model->projectionMaps, maps[0]);
    EXPECT_EQ(maps[0]->mapType, 8);
    EXPECT_EQ(maps[0]->projectionFlags, 0);
    auto rotoscopes = ChildrenOfType<Rotoscope>(*model, kTypeRotoscope);
    ASSERT_EQ(rotoscopes.size(), 1u);
    EXPECT_EQ(rotoscopes[0]->viewKind, 2);
    EXPECT_EQ(rotoscopes[0]->rotoscopeFlags, kRotoscopePickable);
    EXPECT_FLOAT_EQ(rotoscopes[0]->cornerB.x, 4);

    // A load reverses the splines, so the image-map sections come back at once and the whole
    // file after the second round trip.
    const std::string first = Resave(*model);
    const std::string expected = MapsText();
    EXPECT_EQ(first.substr(first.find("[DECAL]")), expected.substr(expected.find("[DECAL]")));
    EXPECT_EQ(EntriesOnPatch(*model, {1, 13, 3, 2}).size(), 2u);
    FigureCache* again = Load(WriteScratch("Again.mdl", first));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Resave(*again), expected);
    EXPECT_TRUE(host_->Messages().empty());
}

TEST_F(ImageMapTest, EmbeddedInAProjectTheModelSavesByteIdentical) {
    FigureCache* model = LoadMaps();
    ASSERT_NE(model, nullptr);
    model->SetEmbedded();
    // The project file's folder is the image's: the decal names it relative to it.
    ReferenceFolderScope projectFolder(ScratchPath("Scene.prj"));
    MemoryStream first;
    first.Open(VeskStream::kBinaryMarker);
    ASSERT_TRUE(model->Save(first));
    std::string written = TextOf(first);
    ASSERT_NE(written.find("[DECAL]\r\nName=Tex.tga"), std::string::npos);

    // In a project file: each load reverses the splines, so the second round trip gives the
    // first save back byte for byte, and the image-map sections come back at once.
    const std::string decals = written.substr(written.find("[DECAL]"));
    WriteScratch("Scene.prj", "[PROJECT]\r\n[MATERIALS]\r\n[ENDMATERIALS]\r\n[OBJECTS]\r\n" +
                                  written + "[ENDOBJECTS]\r\n[ACTIONS]\r\n[ENDACTIONS]\r\n" +
                                  "[ENDPROJECT]\r\n");
    std::string saves[2];
    for (std::string& saved : saves) {
        for (int round = 0; round < 2; ++round) {
            delete project_;
            ASSERT_TRUE(OpenProjectFile(ScratchPath("Scene.prj")));
            project_ = GetCurrentProject();
            auto* loaded = static_cast<FigureCache*>(project_->GetObjectsFolder()->GetFirstChild());
            ASSERT_NE(loaded, nullptr);
            EXPECT_EQ(EntriesOnPatch(*loaded, {1, 13, 3, 2}).size(), 2u);
            loaded->SetModified();
            ASSERT_TRUE(project_->SaveFile());
            saved = ReadWholeFile(scratch_ / "Scene.prj");
            std::string sections = saved.substr(saved.find("[DECAL]"));
            EXPECT_EQ(sections.substr(0, sections.find("[ENDFIGURE]")),
                      decals.substr(0, decals.find("[ENDFIGURE]")));
        }
    }
    EXPECT_EQ(saves[0], saves[1]);
    EXPECT_TRUE(host_->Messages().empty());
}

// A decal whose image is missing: Yes drops that decal and loads the rest; No refuses the model.
TEST_F(ImageMapTest, MissingImageAsksWhetherToContinue) {
    struct Case {
        int answer;
        bool loads;
    };
    for (Case c : {Case{kAnswerYes, true}, Case{kAnswerNo, false}}) {
        ScratchFolder folder;
        std::string text = MapsText();
        // The second decal names a file that is not there.
        auto second = text.find("Name=Tex.tga", text.find("[ENDDECAL]"));
        text.replace(second, 12, "Name=Gone.tga");
        WriteImage();
        host_->ClearRecords();
        host_->ScriptFileDialogAnswer(std::nullopt);
        host_->ScriptMessageAnswer(c.answer);
        String path = WriteScratch(c.loads ? "Yes.mdl" : "No.mdl", text);
        FigureCache* model = Load(path);
        bool asked = false;
        for (const auto& message : host_->Messages())
            asked = asked || message.text == "Continue loading?";
        EXPECT_TRUE(asked);
        ASSERT_EQ(model != nullptr, c.loads);
        if (!model)
            continue;
        EXPECT_EQ(ChildrenOfType<Surface>(*model, kTypeSurface).size(), 1u);
        EXPECT_EQ(ChildrenOfType<Reflect>(*model, kTypeReflect).size(), 1u);
        EXPECT_EQ(ChildrenOfType<Rotoscope>(*model, kTypeRotoscope).size(), 1u);
        EXPECT_EQ(EntriesOnPatch(*model, {1, 13, 3, 2}).size(), 1u);
    }
}

// DATA blocks are read up to their end marker whatever the count says; a cut entry is
// dropped and a negative count reads nothing.
TEST_F(ImageMapTest, DataBlocksAreReadToTheirEndMarker) {
    const std::string entry = "1 13 3 2\r\n0 0 0 1 0 0 2 0 0\r\n3 0 0 3 1 0 3 2 0\r\n"
                              "3 3 0 2 3 0 1 3 0\r\n0 3 0 0 2 0 0 1 0\r\n";
    struct Case {
        std::string data;
        int entries;
    };
    const Case cases[] = {
        {"PatchesHit=1\r\n" + entry + entry, 2},
        {"PatchesHit=5\r\n" + entry, 1},
        {"PatchesHit=-1\r\n" + entry, 0},
        {"PatchesHit=2\r\n" + entry + "1 13 3 2\r\n0 0 0\r\n", 1},
        {"PatchesHit=1000000000\r\n", 0},
    };
    for (const Case& c : cases) {
        Surface decal;
        MemoryStream in;
        ReadFrom(in, "[STAMP]\r\nName=StampX\r\n[DATA]\r\n" + c.data +
                         "[ENDDATA]\r\n[ENDSTAMP]\r\n[ENDDECAL]\r\n");
        MemoryStream line;
        ASSERT_TRUE(in.GetLine(line));
        auto* stamp = new Stamp;
        decal.AddChildQuiet(stamp);
        ASSERT_TRUE(stamp->LoadComplete(in));
        EXPECT_EQ(CountList(decal.entries), c.entries) << c.data;
        EXPECT_EQ(stamp->CountEntries(), c.entries);
        String rest;
        EXPECT_TRUE(in.ReadLine(rest));
        EXPECT_STREQ(rest.CStr(), "[ENDDECAL]");
    }
}

TEST_F(ImageMapTest, AnEnvironmentMapOrRotoscopeDroppedWhileReadSkipsItsSection) {
    std::string text = MapsText();
    for (const char* section : {"[PROJECTIONMAP]\r\nName=", "[ROTOSCOPE]\r\nName="}) {
        auto at = text.find(section) + std::string(section).size();
        text.replace(at, text.find("\r\n", at) - at, scratch_.Path().string() + "/Gone.tga");
    }
    WriteImage();
    host_->ScriptFileDialogAnswer(std::nullopt);
    host_->ScriptFileDialogAnswer(std::nullopt);
    host_->ScriptMessageAnswer(kAnswerYes);
    host_->ScriptMessageAnswer(kAnswerYes);
    FigureCache* model = Load(WriteScratch("Dropped.mdl", text));
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(ChildrenOfType<Reflect>(*model, kTypeReflect).empty());
    EXPECT_TRUE(ChildrenOfType<Rotoscope>(*model, kTypeRotoscope).empty());
    EXPECT_EQ(model->projectionMaps, nullptr);
    EXPECT_EQ(ChildrenOfType<Surface>(*model, kTypeSurface).size(), 2u);
}

// A model file cut inside its image-map sections is refused without harm; altered lines inside
// the sections load or are refused, never leaving half-made maps behind.
TEST_F(ImageMapTest, CutOrAlteredImageMapSectionsAreHandled) {
    const std::string text = MapsText();
    WriteImage();
    std::vector<std::size_t> lineEnds;
    for (auto at = text.find("\r\n", text.find("[DECAL]")); at != std::string::npos;
         at = text.find("\r\n", at + 2))
        lineEnds.push_back(at + 2);
    int file = 0;
    for (std::size_t end : lineEnds) {
        if (end == text.size())
            continue;
        host_->defaultAnswer = kAnswerYes;
        String path = WriteScratch("Cut" + std::to_string(file++) + ".mdl", text.substr(0, end));
        EXPECT_EQ(Load(path), nullptr) << end;
    }
    for (std::size_t i = 0; i + 1 < lineEnds.size(); ++i) {
        std::string altered = text;
        altered.replace(lineEnds[i], lineEnds[i + 1] - 2 - lineEnds[i], "7 x [DATA]");
        String path = WriteScratch("Altered" + std::to_string(i) + ".mdl", altered);
        if (FigureCache* model = Load(path))
            Resave(*model);
    }
}

} // namespace
