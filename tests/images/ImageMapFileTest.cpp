// Decals with their stamps, environment maps and rotoscopes in model files: what a
// load puts where, byte-identical saves, images missing or damaged and damaged DATA blocks.
#include "ImageMapTestSupport.h"

#include "app/Project.h"
#include "foundation/FileReference.h"
#include "images/ImageBuffer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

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
    // file after the second round trip. The entry that fits no patch stays with its decal but is
    // not written.
    const std::string first = Resave(*model);
    EXPECT_EQ(CountList(decals[0]->entries), 1);
    const std::string expected = RelativeToScratch(WithoutUnplacedEntry(MapsText()));
    EXPECT_EQ(first.substr(first.find("[DECAL]")), expected.substr(expected.find("[DECAL]")));
    EXPECT_EQ(EntriesOnPatch(*model, {1, 13, 3, 2}).size(), 2u);
    FigureCache* again = Load(WriteScratch("Again.mdl", first));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Resave(*again), expected);
    EXPECT_TRUE(host_->Messages().empty());
}

// The environment map and the rotoscope of the fixture name their image by its full path, as
// older files did; saved, every image map names it relative to the model's file, so that a copy
// of the folder reads its own image, even with the first folder's gone.
TEST_F(ImageMapTest, ImageReferencesAreSavedRelativeSoACopiedFolderReadsItsOwnImages) {
    FigureCache* model = LoadMaps();
    ASSERT_NE(model, nullptr);
    const std::string saved = Resave(*model);
    EXPECT_NE(saved.find("[PROJECTIONMAP]\r\nName=Tex.tga\r\n"), std::string::npos);
    EXPECT_NE(saved.find("[ROTOSCOPE]\r\nName=Tex.tga\r\n"), std::string::npos);
    EXPECT_EQ(saved.find(scratch_.Path().string()), std::string::npos);

    ScratchFolder copy;
    for (const char* name : {"Decals.mdl", "Tex.tga"})
        std::filesystem::copy_file(scratch_ / name, copy / name);
    std::filesystem::remove(scratch_ / "Tex.tga");
    FigureCache* copied = Load(String((copy / "Decals.mdl").c_str()));
    ASSERT_NE(copied, nullptr);
    const std::string image = (copy / "Tex.tga").string();
    for (VeskObject* map : ChildrenOfType<VeskObject>(*copied, 0)) {
        if (map->GetTypeId() == kTypeSurface || map->GetTypeId() == kTypeReflect ||
            map->GetTypeId() == kTypeRotoscope) {
            EXPECT_EQ(map->GetName().CStr(), image);
        }
    }
    EXPECT_EQ(ChildrenOfType<Rotoscope>(*copied, kTypeRotoscope).size(), 1u);
    EXPECT_EQ(ChildrenOfType<Reflect>(*copied, kTypeReflect).size(), 1u);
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

// A decal whose image is missing: Yes keeps it and loads the rest; No refuses the model.
TEST_F(ImageMapTest, MissingImageAsksWhetherToContinue) {
    struct Case {
        int answer;
        bool loads;
    };
    for (Case c : {Case{kAnswerYes, true}, Case{kAnswerNo, false}}) {
        std::string text = MapsText();
        // The second decal names a file that is not there (a missing file is asked for once in
        // a project: each case names its own).
        auto second = text.find("Name=Tex.tga", text.find("[ENDDECAL]"));
        text.replace(second, 12, c.loads ? "Name=Gone.tga" : "Name=Lost.tga");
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
        EXPECT_EQ(ChildrenOfType<Surface>(*model, kTypeSurface).size(), 2u);
        EXPECT_EQ(ChildrenOfType<Reflect>(*model, kTypeReflect).size(), 1u);
        EXPECT_EQ(ChildrenOfType<Rotoscope>(*model, kTypeRotoscope).size(), 1u);
        // The missing decal's entry stays on its patch, beside the other decal's.
        EXPECT_EQ(EntriesOnPatch(*model, {1, 13, 3, 2}).size(), 2u);
    }
}

// No to that question ends the load, opened alone or named by a project, and nothing more is
// said: the file is not invalid, and there is nothing left to go on loading.
TEST_F(ImageMapTest, NoToContinueLoadingEndsTheLoadWithoutAnotherMessage) {
    std::string text = MapsText();
    text.replace(text.find("Name=Tex.tga", text.find("[ENDDECAL]")), 12, "Name=Lost.tga");
    WriteImage();
    const String model = WriteScratch("Lost.mdl", text);
    const String project =
        WriteScratch("Lost.prj", "[PROJECT]\r\n[OBJECTS]\r\n[FIGURE]\r\nName=Lost.mdl\r\n"
                                 "[ENDFIGURE]\r\n[ENDOBJECTS]\r\n[ENDPROJECT]\r\n");
    for (bool inProject : {false, true}) {
        SCOPED_TRACE(inProject ? "in a project" : "alone");
        host_->ClearRecords();
        host_->ScriptFileDialogAnswer(std::nullopt);
        host_->ScriptMessageAnswer(kAnswerNo);
        if (inProject) {
            EXPECT_FALSE(OpenProjectFile(project));
            project_ = GetCurrentProject();
        } else {
            EXPECT_EQ(Load(model), nullptr);
        }
        ASSERT_EQ(host_->Messages().size(), 1u);
        EXPECT_EQ(host_->Messages()[0].text, "Continue loading?");
    }
}

// The sections of the text that begin with `header` and name a file ending in `file`, each up
// to its end header, in the order of the text.
std::vector<std::string> SectionsNaming(const std::string& text, const std::string& header,
                                        const std::string& end, const std::string& file) {
    std::vector<std::string> found;
    const std::string opening = header + "\r\nName=";
    for (auto at = text.find(opening); at != std::string::npos; at = text.find(opening, at + 1)) {
        const auto nameEnd = text.find("\r\n", at + opening.size());
        const std::string name = text.substr(at + opening.size(), nameEnd - at - opening.size());
        if (name.size() < file.size() || name.compare(name.size() - file.size(), file.size(), file))
            continue;
        const auto close = text.find(end + "\r\n", at);
        found.push_back(text.substr(at, close + end.size() + 2 - at));
    }
    return found;
}

// An image map whose image is missing, cut short or not an image at all is kept as it was read:
// the user is told of the file once, the map stays with its stamps, shows nothing, and a save
// writes its section back as the file held it.
TEST_F(ImageMapTest, AMapWhoseImageCannotBeReadIsKeptAndSavedAsRead) {
    struct Kind {
        const char* name;
        const char* header;
        const char* end;
        int typeId;
        std::size_t kept;
    };
    const Kind kinds[] = {
        {"decal", "[DECAL]", "[ENDDECAL]", kTypeSurface, 2},
        {"environment map", "[PROJECTIONMAP]", "[ENDPROJECTIONMAP]", kTypeReflect, 1},
        {"rotoscope", "[ROTOSCOPE]", "[ENDROTOSCOPE]", kTypeRotoscope, 1}};
    struct Fault {
        const char* name;
        std::optional<std::string> bytes;
        const char* told; // what the message says of a file that is there
    };
    const std::string image = ReadWholeFile(TestDataPath("images/maps/Tex.tga"));
    const Fault faults[] = {{"missing", std::nullopt, nullptr},
                            {"truncated", image.substr(0, 60), "is damaged or cut short"},
                            {"not an image", std::string("no picture here\r\n"),
                             "is not an image of a kind the program reads"}};
    WriteImage();
    int number = 0;
    for (const Kind& kind : kinds) {
        for (const Fault& fault : faults) {
            const std::string label = std::string(kind.name) + ", " + fault.name;
            const std::string bad = "Bad" + std::to_string(++number) + ".tga";
            if (fault.bytes)
                WriteScratch(bad, *fault.bytes);
            std::string text = MapsText("Decals.mdl");
            const std::string opening = std::string(kind.header) + "\r\nName=";
            for (auto at = text.find(opening); at != std::string::npos;
                 at = text.find(opening, at + 1))
                text.replace(text.find("Tex.tga", at), 7, bad);
            const std::vector<std::string> read = SectionsNaming(
                RelativeToScratch(WithoutUnplacedEntry(text)), kind.header, kind.end, bad);
            ASSERT_EQ(read.size(), kind.kept) << label;

            host_->ClearRecords();
            VeskObject* document =
                Load(WriteScratch("Doc" + std::to_string(number) + ".mdl", text));
            ASSERT_NE(document, nullptr) << label;

            // Told once, by name, however many maps show the file.
            int locates = 0, questions = 0, told = 0;
            for (const auto& dialog : host_->FileDialogs())
                locates += dialog.title.find("Locate File: ") == 0 &&
                           dialog.title.find(bad) != std::string::npos;
            for (const auto& message : host_->Messages()) {
                questions += message.text == "Continue loading?";
                told += fault.told &&
                        message.text.find((scratch_ / bad).string()) != std::string::npos &&
                        message.text.find(fault.told) != std::string::npos;
            }
            EXPECT_EQ(locates, fault.bytes ? 0 : 1) << label;
            EXPECT_EQ(questions, fault.bytes ? 0 : 1) << label;
            EXPECT_EQ(told, fault.bytes ? 1 : 0) << label;
            EXPECT_EQ(host_->Messages().size(), 1u) << label;

            // Kept, with its stamps, showing nothing.
            std::size_t kept = 0;
            for (VeskObject* map : ChildrenOfType<VeskObject>(*document, kind.typeId)) {
                const ImageBuffer* shown = kind.typeId == kTypeReflect
                                               ? static_cast<Reflect*>(map)->image
                                               : static_cast<Bitmap*>(map)->image;
                if (!shown || !shown->fileName.GetFileName().Equals(bad.c_str()))
                    continue;
                ++kept;
                EXPECT_FALSE(IsImageUsable(shown)) << label;
                if (kind.typeId == kTypeSurface) {
                    EXPECT_FALSE(ChildrenOfType<Stamp>(*map, kTypeStamp).empty()) << label;
                }
            }
            EXPECT_EQ(kept, kind.kept) << label;

            EXPECT_EQ(SectionsNaming(Resave(*document), kind.header, kind.end, bad), read) << label;
        }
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
