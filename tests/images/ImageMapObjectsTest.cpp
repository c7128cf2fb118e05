// Decals, stamps and environment maps as objects: import geometry, stamp names, what deleting
// a stamp or a decal takes with it, clipboard chains of decals, the projection-map list and
// the transparency mask.
#include "ImageMapTestSupport.h"

#include "choreography/Camera.h"
#include "images/ImageBuffer.h"
#include "images/ImageLoader.h"
#include "images/ImageMapImport.h"
#include "model/GroupObject.h"
#include "platform/ids/ObjectCommandIds.h"

#include <gtest/gtest.h>

namespace {

// Each corner is the image size halved and divided by twenty, with fractions dropped at each step.
// For 640 x 480 that is 320 / 20 = 16 and 240 / 20 = 12; for 101 x 75 it is 50 / 20 = 2 and 37 /
// 20 = 1, where floating-point division would give about 2.5 and 1.9. An 8 x 4 image comes out as
// 0 on both axes.
TEST(ImportCornersTest, HalfTheSizeOverTwentyInIntegerSteps) {
    struct Case {
        int width, height;
        float ax, ay;
    };
    for (Case c : {Case{640, 480, -16, 12}, Case{101, 75, -2, 1}, Case{8, 4, 0, 0}}) {
        Vec3 a, b;
        ImportCorners(c.width, c.height, a, b);
        EXPECT_EQ(a.x, c.ax);
        EXPECT_EQ(a.y, c.ay);
        // The second corner mirrors the first. In the 8 x 4 case the expected value is itself a
        // negated zero, which compares equal to zero of either sign, so the sign needs its own
        // tests below.
        EXPECT_EQ(b.x, -c.ax);
        EXPECT_EQ(b.y, -c.ay);
        // No negative zero reaches a file.
        EXPECT_FALSE(std::signbit(b.x) && b.x == 0);
        EXPECT_FALSE(std::signbit(b.y) && b.y == 0);
    }
}

TEST_F(ImageMapTest, ImportedMapsJoinTheModelAndAFailedImportChangesNothing) {
    FigureCache* model = LoadMaps();
    ASSERT_NE(model, nullptr);
    // Type 0 takes children of every type. The list holds pointers in child order, so comparing it
    // after the failed imports catches an added, lost or moved child alike.
    auto before = ChildrenOfType<VeskObject>(*model, 0);
    EXPECT_EQ(AddDecalImage(*model, ScratchPath("Gone.tga")), nullptr);
    EXPECT_EQ(AddReflectionImage(*model, ScratchPath("Gone.tga")), nullptr);
    EXPECT_EQ(AddRotoscopeImage(*model, ScratchPath("Gone.tga")), nullptr);
    EXPECT_EQ(ChildrenOfType<VeskObject>(*model, 0), before);

    Surface* decal = AddDecalImage(*model, ScratchPath("Tex.tga"));
    ASSERT_NE(decal, nullptr);
    EXPECT_EQ(model->GetFirstChild() != decal, true);
    // A new decal goes to the end of the children, behind everything the file loaded.
    EXPECT_EQ(ChildrenOfType<VeskObject>(*model, 0).back(), decal);
    EXPECT_EQ(decal->value, 1.0f);
    EXPECT_EQ(decal->sequence.end, 1);
    EXPECT_TRUE(decal->mapFlags & kSurfaceSeeThrough);
    EXPECT_EQ(host_->ProjectTree().GetSelectedItem(), decal->GetTreeItem());

    // The decal imported above is now the last child, so a rotoscope that was merely appended
    // would land behind it and fail the sibling check.
    Rotoscope* rotoscope = AddRotoscopeImage(*model, ScratchPath("Tex.tga"));
    ASSERT_NE(rotoscope, nullptr);
    // Next to the rotoscope already there.
    auto rotoscopes = ChildrenOfType<Rotoscope>(*model, kTypeRotoscope);
    ASSERT_EQ(rotoscopes.size(), 2u);
    EXPECT_EQ(rotoscopes[0]->GetNextSibling(), rotoscope);
    EXPECT_EQ(rotoscope->rotoscopeFlags, kRotoscopeVisible | kRotoscopePickable);

    // A file found missing while the project is open and put back since is read when imported.
    ASSERT_TRUE(KeepMissingImage(ScratchPath("Back.tga"), kImageLoadNotFound));
    // The file appears after the project has recorded it as missing. An import that reused that
    // record would return an image with no usable pixels; the width of 8 shows the file was read.
    WriteImage("Back.tga");
    Reflect* back = AddReflectionImage(*model, ScratchPath("Back.tga"));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(IsImageUsable(back->image));
    EXPECT_EQ(back->image->width, 8);
}

TEST_F(ImageMapTest, StampsTakeTheFirstFreeNumber) {
    FigureCache* model = LoadMaps();
    ASSERT_NE(model, nullptr);
    Surface* decal = ChildrenOfType<Surface>(*model, kTypeSurface)[1];
    // The constructor that takes a decal also names the stamp and appends it to that decal. One
    // stamp was loaded here, so the next free number is 2.
    auto* second = new Stamp(*decal);
    EXPECT_STREQ(second->GetName().CStr(), "Stamp2");
    EXPECT_EQ(second->GetParent(), decal);
    EXPECT_EQ(decal->GetFirstChild()->GetNextSibling(), second);
    // Renaming the loaded stamp frees its number. The third stamp then takes 1 rather than 3,
    // because numbers come from the names in use now and not from a running count.
    decal->GetFirstChild()->SetName("Front");
    auto* third = new Stamp(*decal);
    EXPECT_STREQ(third->GetName().CStr(), "Stamp1");
    EXPECT_EQ(third->CountEntries(), 0);
    // "Recall View" tells the user and changes nothing.
    EXPECT_EQ(third->HandleCommand(kCommandRecallView, 0), 0);
    ASSERT_EQ(host_->Messages().size(), 1u);
    EXPECT_EQ(host_->Messages()[0].text, "Recall Stamp");
}

TEST_F(ImageMapTest, DeletingAStampOrADecalTakesItsEntriesOffThePatches) {
    FigureCache* model = LoadMaps();
    ASSERT_NE(model, nullptr);
    auto decals = ChildrenOfType<Surface>(*model, kTypeSurface);
    auto stamps = ChildrenOfType<Stamp>(*decals[0], kTypeStamp);
    // This stamp had an entry on 1 13 3 2 and one on 1 6 5 13. Both go, while the other decal's
    // entry on the shared patch and the sibling stamp's entry on 3 4 5 13 stay.
    delete stamps[0];
    EXPECT_TRUE(EntriesOnPatch(*model, {1, 6, 5, 13}).empty());
    auto left = EntriesOnPatch(*model, {1, 13, 3, 2});
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->ownerMap, decals[1]);
    EXPECT_EQ(EntriesOnPatch(*model, {3, 4, 5, 13}).size(), 1u);

    // Deleting the decal takes its remaining stamp's entries too, and the model's first-decal
    // pointer must move on to the next decal instead of dangling.
    delete decals[0];
    EXPECT_EQ(model->firstSurface, decals[1]);
    EXPECT_TRUE(EntriesOnPatch(*model, {3, 4, 5, 13}).empty());
    EXPECT_EQ(EntriesOnPatch(*model, {1, 13, 3, 2}).size(), 1u);
    delete decals[1];
    EXPECT_EQ(model->firstSurface, nullptr);
    EXPECT_TRUE(EntriesOnPatch(*model, {1, 13, 3, 2}).empty());
}

TEST_F(ImageMapTest, ACopiedChainIsIndependentOfTheModel) {
    FigureCache* model = LoadMaps();
    ASSERT_NE(model, nullptr);
    auto decals = ChildrenOfType<Surface>(*model, kTypeSurface);
    auto* group = new GroupObject;
    // The group sits between the two decals, so the copy has to pass over a sibling that is not a
    // decal. The chain must still come out as two decals in a row.
    model->InsertChildAfter(group, decals[0]);
    // Detaching moves the entries from the patches back to their decals' own lists, where the copy
    // finds them. AttachSurfacesToPatches below puts them back.
    model->DetachSurfacesFromPatches();
    auto children = ChildrenOfType<VeskObject>(*model, 0);

    Surface* chain = nullptr;
    CopySurfaceList(model->firstSurface, chain);
    ASSERT_NE(chain, nullptr);
    ASSERT_NE(chain->GetNextSibling(), nullptr);
    EXPECT_EQ(chain->GetNextSibling()->GetNextSibling(), nullptr);
    // The copies name the model as parent but are not linked into its children, so the child list
    // compared below must be unchanged.
    EXPECT_EQ(chain->GetParent(), model);
    EXPECT_FALSE(chain->IsLinked());
    // Three entries came off the patches 1 13 3 2, 1 6 5 13 and 3 4 5 13, and the fourth is the
    // three-sided one that fits no patch. The copied entries point to the copy as their owner;
    // stamps are not copied, and the image is shared.
    EXPECT_EQ(CountList(chain->entries), 4);
    EXPECT_EQ(chain->entries->ownerMap, chain);
    EXPECT_EQ(chain->GetFirstChild(), nullptr);
    EXPECT_EQ(chain->image, decals[0]->image);
    EXPECT_EQ(ChildrenOfType<VeskObject>(*model, 0), children);

    // Cleared first, so that the check after the free shows that releasing the copies does not
    // mark the model as modified, although they name it as parent.
    model->SetModifiedState(false);
    FreeSurfaceList(chain);
    EXPECT_EQ(chain, nullptr);
    EXPECT_EQ(ChildrenOfType<VeskObject>(*model, 0), children);
    EXPECT_EQ(model->firstSurface, decals[0]);
    EXPECT_FALSE(model->IsModified());
    model->AttachSurfacesToPatches(false);
    EXPECT_EQ(EntriesOnPatch(*model, {1, 13, 3, 2}).size(), 2u);
    EXPECT_EQ(ChildrenOfType<Stamp>(*decals[0], kTypeStamp).size(), 2u);
}

TEST_F(ImageMapTest, EnvironmentMapsFollowTheChildOrderInTheProjectionList) {
    FigureCache* model = LoadMaps();
    ASSERT_NE(model, nullptr);
    Reflect* loaded = model->projectionMaps;
    ASSERT_NE(loaded, nullptr);
    Reflect* added = AddReflectionImage(*model, ScratchPath("Tex.tga"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->value, 1.0f);
    auto* first = new Reflect;
    // Inserted in front of the loaded map, it must also head the projection list; a list kept in
    // order of creation would put it last.
    model->InsertFirstChild(first);
    std::vector<Reflect*> list;
    for (Reflect* map = model->projectionMaps; map; map = map->nextProjectionMap)
        list.push_back(map);
    EXPECT_EQ(list, (std::vector<Reflect*>{first, loaded, added}));
    // The loaded map is the middle of three, so its removal has to join its neighbours.
    delete loaded;
    EXPECT_EQ(model->projectionMaps, first);
    EXPECT_EQ(first->nextProjectionMap, added);
    EXPECT_EQ(added->nextProjectionMap, nullptr);
}

TEST_F(ImageMapTest, TheMaskMarksThePixelsOfTheBackgroundColour) {
    // 20 x 3: the width is no multiple of 16; pixels whose red byte is 0 are background.
    std::string tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 20, 0, 3, 0, 24, 0x20};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 20; ++x)
            tga += {char(x), char(y), char((x + y) % 3 ? 200 : 0)};
    String path = WriteScratch("Mask.tga", tga);
    Surface decal;
    decal.image = LoadImageFile(path, 0, 0);
    ASSERT_NE(decal.image, nullptr);
    // The mask is built from the background colour, so the colour must be set before
    // BuildTransparencyMask runs.
    decal.image->backgroundColor = 0;
    ASSERT_EQ(decal.BuildTransparencyMask(), 1);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 20; ++x) {
            // The expected value comes from the loaded pixel with its top byte masked off. Going
            // through all 20 columns also covers the last four, beyond the first 16.
            bool background = (decal.image->GetPixel(x, y) & 0xFFFFFF) == 0;
            EXPECT_EQ(decal.IsMaskTransparent(x, y), background) << x << "," << y;
        }
    }
    // Points outside the image count as transparent. Valid coordinates end at 19 and 2, so 20 and
    // 3 are the first ones past the edge.
    for (auto [x, y] : {std::pair{-1, 0}, {20, 0}, {0, -1}, {0, 3}})
        EXPECT_TRUE(decal.IsMaskTransparent(x, y));
}

} // namespace

namespace {

TEST_F(ImageMapTest, EditOpensTheImageElsewhereOrSaysThereIsNoProgram) {
    FigureCache* model = LoadMaps();
    ASSERT_NE(model, nullptr);
    Surface* decal = ChildrenOfType<Surface>(*model, kTypeSurface)[0];
    host_->ClearRecords();
    host_->SetOpenProgramResult(true);
    // The result is null even on success, since the image opens in another program and there is no
    // document to hand back.
    EXPECT_EQ(decal->OpenDocument(), nullptr);
    ASSERT_EQ(host_->FilesOpenedInPrograms().size(), 1u);
    EXPECT_EQ(host_->FilesOpenedInPrograms()[0], ScratchPath("Tex.tga").CStr());
    EXPECT_TRUE(host_->Messages().empty());
    host_->SetOpenProgramResult(false);
    for (VeskObject* map :
         {static_cast<VeskObject*>(decal), static_cast<VeskObject*>(model->projectionMaps)})
        map->OpenDocument();
    // One message for each map, so the second is the environment map's.
    ASSERT_EQ(host_->Messages().size(), 2u);
    EXPECT_EQ(host_->Messages()[1].text, "No associated application for [tga] files.");
}

} // namespace

namespace {

// A placed camera's rotoscope is placed by the camera's frame, which its lens gives.
TEST_F(ImageMapTest, ACamerasRotoscopeTakesTheCamerasLens) {
    WriteImage();
    auto* camera = new Camera;
    ASSERT_NE(camera, nullptr);
    camera->focalLength = 35;
    camera->focusDistance = 400;
    Rotoscope* rotoscope = AddRotoscopeImage(*camera, ScratchPath("Tex.tga"));
    ASSERT_NE(rotoscope, nullptr);
    EXPECT_EQ(camera->rotoscope, rotoscope);
    // On a camera the corner is 1 on both axes, though the image is not square.
    EXPECT_EQ(rotoscope->cornerB.x, 1);
    EXPECT_EQ(rotoscope->cornerB.y, 1);
    CameraLens lens;
    ASSERT_TRUE(GetCameraLens(*camera, lens));
    EXPECT_EQ(lens.focalLength, 35);
    EXPECT_EQ(lens.focusDistance, 400);
    // A rotoscope has no lens of its own to give, even when it belongs to a camera.
    EXPECT_FALSE(GetCameraLens(*rotoscope, lens));
    // Deleted before its camera, so that the camera can be seen to drop its pointer.
    delete rotoscope;
    EXPECT_EQ(camera->rotoscope, nullptr);
    delete camera;
}

} // namespace

namespace {

TEST_F(ImageMapTest, TheImportCommandsAskForAnImage) {
    FigureCache* model = LoadMaps();
    ASSERT_NE(model, nullptr);
    host_->ClearRecords();
    // No answer is scripted yet, so the dialog counts as cancelled and nothing is imported. The
    // request is still recorded, which makes four dialogs with the three imports that follow.
    EXPECT_EQ(ImportDecal(*model), nullptr);
    host_->ScriptFileDialogAnswer(ScratchPath("Tex.tga").CStr());
    Surface* decal = ImportDecal(*model);
    ASSERT_NE(decal, nullptr);
    EXPECT_EQ(decal->GetParent(), model);
    host_->ScriptFileDialogAnswer(ScratchPath("Tex.tga").CStr());
    EXPECT_NE(ImportEnvironmentMap(*model), nullptr);
    host_->ScriptFileDialogAnswer(ScratchPath("Tex.tga").CStr());
    EXPECT_NE(ImportRotoscope(*model), nullptr);
    auto dialogs = host_->FileDialogs();
    ASSERT_EQ(dialogs.size(), 4u);
    for (const FileDialogRequest& request : dialogs) {
        EXPECT_EQ(request.title, "Open Image");
        EXPECT_EQ(request.filter, "Image Files (*.tga;*.pcx;*.iff;*.avi)|*.TGA;*.PCX;*.IFF;*.AVI|"
                                  "All Files (*.*)|*.*||");
        // It opens on the image files, not on "All Files".
        EXPECT_EQ(request.filterIndex, 1);
    }
}

} // namespace
