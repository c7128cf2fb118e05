// Cameras, lights and null objects: their definitions' defaults and boxes, placing them in a
// scene, the scene's camera and light lists, their values at a frame, their bone forms inside a
// placed model, and the default light.
#include "RigFixture.h"

#include "animation/ObjectSkeletalChannels.h"
#include "choreography/Camera.h"
#include "choreography/CameraCache.h"
#include "choreography/Light.h"
#include "choreography/LightCache.h"
#include "choreography/NullObject.h"
#include "choreography/ObjectChorChannels.h"
#include "foundation/Angles.h"
#include "foundation/MemoryStream.h"
#include "platform/HeadlessHost.h"

#include <thread>
#include <vector>

namespace {

// Builds a project in code, without files: one choreography, the Objects folder and one action of
// 30 frames. Tests place definitions in the scene, key them through ChannelFor or a chor channel,
// and read the placed object's fields after evaluating it.
class Scene : public ::testing::Test {
protected:
    void SetUp() override {
        FreshHost();
        project = CreateProject("Cameras");
        ASSERT_TRUE(project);
        scene = new Chor;
        scene->SetName("Stage");
        // The project owns the choreography from here on, so TearDown deletes the project and
        // nothing else.
        project->AppendChild(scene);
        objects = project->GetObjectsFolder();
        actions = ActionCache::ActionCacheInParent("Action1", project->GetActionsFolder());
        actions->frameCount = 30;
    }
    void TearDown() override { delete project; }

    // A skeletal channel of the object's own kind in the action cache, bound and timed at
    // `frame` after the keys are set.
    template <class ChannelKind> ChannelKind* ChannelFor(ScriptObject& object) {
        ChannelKind* channel = new ChannelKind;
        // Channels are matched to objects by name, so the channel must have the placed object's
        // name and not its definition's.
        channel->SetName(object.GetName());
        actions->AppendChild(channel);
        // The action is put on the object once the channel is in the cache. Keys can still be
        // added until EvaluateAt binds and reads the channel.
        Action::ActionWithOwner(&object, actions);
        return channel;
    }
    // The order matters: first the actions active at the frame are found, then the channel is
    // bound from them, then the time is set, and only then are the values read.
    static void EvaluateAt(ScriptObject& object, float frame) {
        object.UpdateActiveActions(frame);
        object.RebindActions();
        object.SetActionTimes(frame);
        object.EvaluateChannels();
    }

    Project* project = nullptr;
    Chor* scene = nullptr;
    ObjectCacheContainer* objects = nullptr;
    ActionCache* actions = nullptr;
};

void ExpectBox(const Vec3 (&bounds)[8], Vec3 min, Vec3 max) {
    // Both ends start from a real corner and not from zero, so a box that doesn't contain the
    // origin isn't stretched to it. The order of the eight corners makes no difference.
    Vec3 lo = bounds[0], hi = bounds[0];
    for (const Vec3& corner : bounds)
        ExtendBounds(corner, lo, hi);
    ExpectNear(lo, min);
    ExpectNear(hi, max);
}

} // namespace

TEST_F(Scene, NewDefinitionsAndPlacementsHaveTheirDefaults) {
    CameraCache* camera = objects->NewCamera(false);
    LightCache* light = objects->NewLight(false);
    NullObjectCache* null = objects->NewNullObject(false);
    ASSERT_TRUE(camera && light && null);
    EXPECT_STREQ(camera->GetName().CStr(), "Camera1");
    EXPECT_STREQ(light->GetName().CStr(), "Light1");
    EXPECT_STREQ(null->GetName().CStr(), "Null1");
    // A new definition counts as modified from the start, since no file holds it yet.
    for (VeskObject* definition : {(VeskObject*)camera, (VeskObject*)light, (VeskObject*)null})
        EXPECT_TRUE(definition->IsModified());
    // Outside a model a definition is its own owner; among a model's bones the owner is the model.
    EXPECT_EQ(camera->owner, camera);

    EXPECT_EQ(camera->type, kCameraPerspective);
    EXPECT_EQ(camera->focalLength, 50);
    EXPECT_EQ(camera->focusDistance, 600);
    EXPECT_EQ(camera->aperture, 0);
    EXPECT_EQ(camera->backgroundRed + camera->backgroundGreen + camera->backgroundBlue, 0);
    EXPECT_EQ(camera->backgroundColor, (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(camera->color, 0u);
    ExpectNear(camera->end, {0, 0, 100});
    ExpectNear(camera->rollHandle, {0, 40, 0});
    ExpectIdentity(camera->baseMatrix);

    EXPECT_EQ(light->type, kLightBulb);
    EXPECT_EQ(light->flags, kLightCastShadows);
    EXPECT_EQ(light->colorBytes, (std::array<std::uint8_t, 4>{192, 192, 192, 0}));
    // 192 / 255 = 0.7529412, the same for all three colors.
    for (float c : light->color)
        EXPECT_FLOAT_EQ(c, 0.7529412f);
    EXPECT_EQ(light->intensity, 1);
    EXPECT_EQ(light->width, 5);
    EXPECT_EQ(light->falloff, 500);
    EXPECT_EQ(light->coneAngle, 15);
    EXPECT_EQ(light->softness, 0.5f);
    // The qualifier is needed because LightCache has a color member of its own that hides the
    // bone's.
    EXPECT_EQ(light->BoneCache::color, DefaultBoneColor(0));
    // The bone is as long as the light's falloff, 500. The roll handle sits at 0.4 of the length
    // in all three kinds: 200 for 500, 40 for the camera's 100 and 4 for the null object's 10.
    ExpectNear(light->end, {0, 0, 500});
    ExpectNear(light->rollHandle, {0, 200, 0});

    EXPECT_EQ(null->BoneCache::color, DefaultBoneColor(0));
    ExpectNear(null->end, {0, 0, 10});
    ExpectNear(null->rollHandle, {0, 4, 0});
    ExpectBox(null->bounds, {-10, -10, -10}, {10, 10, 10});

    Camera* placedCamera = Camera::CameraFromCache(camera, scene, false, true);
    // The definition's values are there as soon as the camera is placed, before anything has been
    // evaluated.
    EXPECT_EQ(placedCamera->focalLength, 50);
    EXPECT_EQ(placedCamera->focusDistance, 600);
    EXPECT_EQ(placedCamera->cameraFlags, kCameraConeVisible);
    Light* placedLight = Light::LightFromCache(light, scene, false, true);
    EXPECT_EQ(placedLight->shadowMapSize, 256);
    EXPECT_EQ(placedLight->shadowDepthBias, 3);
    EXPECT_FLOAT_EQ(placedLight->shadowFactor, 0.8f);
    // The placed light keeps three color bytes where its definition keeps four.
    EXPECT_EQ(placedLight->colorBytes, (std::array<std::uint8_t, 3>{192, 192, 192}));
    EXPECT_FALSE(placedLight->shadowDepthMap.HasTiles());

    // Only definitions of the same kind hold a number.
    EXPECT_STREQ(objects->NewCamera(false)->GetName().CStr(), "Camera2");
    EXPECT_STREQ(objects->NewModel(false)->GetName().CStr(), "Model1");
}

// The scene's lists and each definition's instances are linked with the newest first, so they run
// against the order of the vectors here, where index 0 is the oldest.
TEST_F(Scene, PlacingADefinitionThreeTimesNumbersTheNamesAndListsNewestFirst) {
    CameraCache* camera = CameraCache::CameraCacheInParent("Camera1", objects);
    LightCache* light = LightCache::LightCacheInParent("Light1", objects);
    NullObjectCache* null = NullObjectCache::NullObjectCacheInParent("Null1", objects);
    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::vector<NullObject*> nulls;
    for (int i = 0; i < 3; ++i) {
        cameras.push_back(Camera::CameraFromCache(camera, scene, false, true));
        lights.push_back(Light::LightFromCache(light, scene, false, true));
        nulls.push_back(NullObject::NullObjectFromCache(null, scene, true));
        EXPECT_EQ(scene->firstCamera, cameras.back());
        EXPECT_EQ(scene->firstLight, lights.back());
    }
    // The first shortcut has the plain name; numbers begin with the second, at (2).
    const char* suffixes[] = {"", " (2)", " (3)"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(std::string(cameras[i]->GetName().CStr()),
                  std::string("Shortcut to Camera1") + suffixes[i]);
        EXPECT_EQ(std::string(lights[i]->GetName().CStr()),
                  std::string("Shortcut to Light1") + suffixes[i]);
        EXPECT_EQ(std::string(nulls[i]->GetName().CStr()),
                  std::string("Shortcut to Null1") + suffixes[i]);
        EXPECT_EQ(cameras[i]->GetParent(), scene);
    }
    EXPECT_EQ(cameras[2]->nextCamera, cameras[1]);
    EXPECT_EQ(cameras[1]->nextCamera, cameras[0]);
    EXPECT_EQ(cameras[0]->nextCamera, nullptr);
    EXPECT_EQ(lights[2]->nextLight, lights[1]);
    // Each is registered with its definition, newest first.
    EXPECT_EQ(camera->instances->instance, cameras[2]);
    EXPECT_EQ(null->instances->instance, nulls[2]);
    // With lights in the scene this is the head of its list, the one placed last. The default
    // light is for an empty list.
    EXPECT_EQ(scene->GetFirstLightOrDefault(), lights[2]);

    // Deleting a camera that is not the head keeps the rest linked; deleting the head moves it.
    delete cameras[1];
    EXPECT_EQ(scene->firstCamera, cameras[2]);
    EXPECT_EQ(cameras[2]->nextCamera, cameras[0]);
    delete cameras[2];
    EXPECT_EQ(scene->firstCamera, cameras[0]);
    // The light placed first is the tail of the list, so the one before it must now end the list.
    delete lights[0];
    EXPECT_EQ(lights[1]->nextLight, nullptr);
}

// Each command makes a definition in the Objects folder and places it in the scene at once.
TEST_F(Scene, TheChoreographyCommandsPlaceNewDefinitions) {
    Camera* camera = scene->NewCamera();
    Light* light = scene->NewLight();
    NullObject* null = scene->NewNullObject();
    ASSERT_TRUE(camera && light && null);
    EXPECT_STREQ(camera->GetName().CStr(), "Shortcut to Camera1");
    EXPECT_STREQ(light->GetName().CStr(), "Shortcut to Light1");
    EXPECT_STREQ(null->GetName().CStr(), "Shortcut to Null1");
    EXPECT_EQ(camera->GetCameraCache()->GetParent(), objects);
    EXPECT_EQ(scene->firstCamera, camera);
    EXPECT_EQ(scene->firstLight, light);
    EXPECT_TRUE(scene->IsModified());
    // A second call makes a second definition, so the name ends in Camera2. Placing Camera1 again
    // would have given "Shortcut to Camera1 (2)".
    EXPECT_STREQ(scene->NewCamera()->GetName().CStr(), "Shortcut to Camera2");
}

TEST_F(Scene, ACameraTakesKeyedItemsAndTheRestFromItsDefinition) {
    CameraCache* definition = CameraCache::CameraCacheInParent("Camera1", objects);
    definition->focusDistance = 700;
    definition->aperture = 8;
    definition->SetBackgroundBytes({255, 128, 0, 0});
    Camera* camera = Camera::CameraFromCache(definition, scene, false, true);
    auto* channel = ChannelFor<CameraSkeletalChannel>(*camera);
    channel->SetItemKey(kItemFocalLength, 1, 20);
    channel->SetItemKey(kItemFocalLength, 11, 120);
    // The focal length goes from 20 at frame 1 to 120 at frame 11, which is 10 a frame, so frame 6
    // gives 20 + 5 * 10 = 70.
    EvaluateAt(*camera, 6);
    EXPECT_EQ(camera->channel, channel);
    EXPECT_NEAR(camera->focalLength, 70, 1e-3f);
    // The channel has no key for these items, so the definition's values stand. 700 and 8 differ
    // from the defaults of 600 and 0, which shows where they come from.
    EXPECT_EQ(camera->focusDistance, 700);
    EXPECT_EQ(camera->aperture, 8);
    EXPECT_FLOAT_EQ(camera->backgroundRed, 1);
    EXPECT_FLOAT_EQ(camera->backgroundGreen, 128 / 255.0f);
    EXPECT_EQ(camera->backgroundColor, (std::array<std::uint8_t, 4>{255, 128, 0, 0}));

    // Evaluated again at the same time, nothing changes; a cleared flag copies the definition
    // anew.
    definition->aperture = 11;
    // The definition was changed directly, without UpdateInstances, so the placed camera keeps the
    // old 8 until its flag is cleared.
    camera->EvaluateChannels();
    EXPECT_EQ(camera->aperture, 8);
    camera->ClearFlags(ObjectFlags::Evaluated);
    camera->EvaluateChannels();
    EXPECT_EQ(camera->aperture, 11);

    struct Case {
        const char* name;
        float key;
        float red;
        std::uint8_t byte;
    };
    // Keys run from 0 to 255. The fraction is not held to the range: 300 gives about 1.18 and -20
    // about -0.08. Only the byte is, and it is rounded, so 127.5 becomes 128.
    const Case cases[] = {
        {"full", 255, 1, 255},
        {"half", 127.5f, 0.5f, 128},
        {"above the range, held at the top", 300, 300 / 255.0f, 255},
        {"below the range, held at the bottom", -20, -20 / 255.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The camera still stands at frame 6. The single key at frame 1 holds there as well, and
        // each pass overwrites it.
        channel->SetItemKey(kItemRedBackground, 1, c.key);
        camera->ClearFlags(ObjectFlags::Evaluated);
        camera->EvaluateChannels();
        EXPECT_FLOAT_EQ(camera->backgroundRed, c.red);
        EXPECT_EQ(camera->backgroundColor[0], c.byte);
    }
}

TEST_F(Scene, AChangedDefinitionReachesItsPlacedInstances) {
    CameraCache* definition = CameraCache::CameraCacheInParent("Camera1", objects);
    Camera* first = Camera::CameraFromCache(definition, scene, false, true);
    Camera* second = Camera::CameraFromCache(definition, scene, false, true);
    auto* channel = ChannelFor<CameraSkeletalChannel>(*first);
    // Only the first camera gets a channel, with one key for the aperture. The second takes all
    // its values from the definition.
    channel->SetItemKey(kItemAperture, 1, 4);
    EvaluateAt(*first, 1);
    second->EvaluateChannels();
    definition->focalLength = 85;
    definition->aperture = 16;
    HeadlessWorkspace& workspace = static_cast<HeadlessHost&>(Host()).Workspace();
    // Cleared just before the call, so the counts below come from UpdateInstances alone.
    workspace.Clear();
    // Neither camera's flag is cleared here and neither is evaluated by the test. The call has to
    // see to both, or they would keep their cached values.
    definition->UpdateInstances();
    for (Camera* camera : {first, second})
        EXPECT_EQ(camera->focalLength, 85);
    // Each instance's views hear of it, then every view is drawn once.
    ASSERT_EQ(workspace.ViewRequests().size(), 2u);
    for (const auto& [object, request] : workspace.ViewRequests())
        EXPECT_EQ(request, WorkspaceHost::ViewRequest::RenderChange);
    EXPECT_EQ(workspace.AllViewRedraws(), 1);
    // A keyed item still wins over the definition.
    EXPECT_EQ(first->aperture, 4);
    EXPECT_EQ(second->aperture, 16);
}

TEST_F(Scene, ANewChoreographyTakesTheFirstFreeNumberAndGetsACameraAndALight) {
    // The second name differs in case and has a file extension but still holds number 3. With 1
    // and 3 taken, the first new choreography gets 2 and the next one 4.
    for (const char* name : {"Choreography1", "choreography3.cho"}) {
        Chor* existing = new Chor;
        existing->SetName(name);
        project->AppendChild(existing);
    }
    Chor* made = project->NewChoreography(false);
    ASSERT_TRUE(made);
    EXPECT_STREQ(made->GetName().CStr(), "Choreography2");
    EXPECT_EQ(made->GetParent(), project);
    ASSERT_TRUE(made->firstCamera);
    ASSERT_TRUE(made->firstLight);
    EXPECT_EQ(made->firstCamera->GetParent(), made);
    EXPECT_STREQ(made->firstLight->GetName().CStr(), "Shortcut to Light1");

    // Both are keyed at frame 1 in their chor channels, of their own kinds.
    Camera* camera = made->firstCamera;
    Light* light = made->firstLight;
    ASSERT_TRUE(dynamic_cast<CameraChorChannel*>(camera->channel));
    ASSERT_TRUE(dynamic_cast<LightChorChannel*>(light->channel));
    EXPECT_EQ(camera->channel->GetItemCount(), 18);
    // The placement is stored as keys, so the fields are read after the time is set and both
    // objects are evaluated.
    made->SetTime(1);
    camera->EvaluateChannels();
    light->EvaluateChannels();
    // The camera stands 150 up and 600 out along +z, and points back along -z.
    ExpectNear(camera->translate, {0, 150, 600});
    ExpectNear(camera->orient, {0, 0, -1});
    ExpectNear(light->translate, {200, 200, 600});
    ExpectNear(light->orient, {0, 0, 1});
    bool keyed = false;
    // The focal length has no key of its own, so the new camera goes on following its definition
    // for it.
    EXPECT_EQ(camera->channel->GetItemValueKeyed(kItemFocalLength, 1, keyed), 50);
    EXPECT_FALSE(keyed);
    EXPECT_STREQ(project->NewChoreography(false)->GetName().CStr(), "Choreography4");
}

TEST_F(Scene, KeyingAPlacedCameraInTheChoreographyOverridesOnlyThatItem) {
    // The choreography is made long enough to hold both keys, at frames 1 and 30.
    scene->frameCount = 30;
    Camera* camera = scene->NewCamera();
    Light* light = scene->NewLight();
    SkeletalChannel* channel = camera->GetOrCreateChannel(1, true, false);
    ASSERT_TRUE(dynamic_cast<CameraChorChannel*>(channel));
    channel->SetItemKey(kItemFocalLength, 1, 35);
    // From 35 to 93 over 29 frames is 2 a frame, so frame 15 gives 35 + 14 * 2 = 63.
    channel->SetItemKey(kItemFocalLength, 30, 93);
    SkeletalChannel* lightChannel = light->GetOrCreateChannel(1, true, false);
    ASSERT_TRUE(dynamic_cast<LightChorChannel*>(lightChannel));
    // A cone angle key is halved on its way into the light: 40 gives 20.
    lightChannel->SetItemKey(kItemConeAngle, 1, 40);
    scene->SetTime(15);
    camera->EvaluateChannels();
    light->EvaluateChannels();
    EXPECT_NEAR(camera->focalLength, 63, 1e-3f);
    // Items without a key keep the definition's values even though the choreography's channel is
    // in force.
    EXPECT_EQ(camera->focusDistance, 600);
    EXPECT_FLOAT_EQ(light->coneAngle, 20);
    EXPECT_FLOAT_EQ(light->intensity, 1);
}

namespace {

// Stands in for a rotoscope image.
class Image : public VeskObject {
public:
    // The type id is all that Image adds to a plain VeskObject, so it is all that a camera can
    // know it by.
    int GetTypeId() const override { return 9; }
};

} // namespace

TEST_F(Scene, ARotoscopeChildBecomesTheCamerasUntilItGoes) {
    Camera* camera = Camera::CameraFromCache(CameraCache::CameraCacheInParent("Camera1", objects),
                                             scene, false, true);
    // Appending it makes the camera its parent, and the camera notes it as its rotoscope without a
    // further call.
    Image* image = new Image;
    camera->AppendChild(image);
    EXPECT_EQ(camera->rotoscope, image);
    // The camera must drop its pointer when the child goes, or it would be left with the address
    // of a deleted object.
    delete image;
    EXPECT_EQ(camera->rotoscope, nullptr);
}

TEST_F(Scene, TheShadowMapSwitchIsNeitherSavedNorAChange) {
    LightCache* light = LightCache::LightCacheInParent("Light1", objects);
    // Cleared first, so that a mark seen below could come only from the change to flags.
    light->ClearModified();
    light->flags |= kLightUseShadowMaps;
    EXPECT_FALSE(light->IsModified());
    MemoryStream stream;
    stream.Open(0);
    light->Save(stream);
    const std::string text(stream.Data(), stream.Size());
    EXPECT_EQ(text.find("Shadow Maps"), std::string::npos);
    EXPECT_NE(text.find("CastShadows=TRUE\r\n"), std::string::npos);
}

TEST_F(Scene, ALightDerivesItsConeFallOffAndShadowMapTerms) {
    LightCache* definition = LightCache::LightCacheInParent("Light1", objects);
    Light* light = Light::LightFromCache(definition, scene, false, true);
    // With a cone angle of 15 and a softness of 0.5, the inner cone is 15 * (1 - 0.5) = 7.5
    // degrees. The falloff is stored squared as well: 500 * 500 = 250000.
    light->EvaluateChannels();
    EXPECT_FLOAT_EQ(light->innerConeAngle, 7.5f);
    EXPECT_FLOAT_EQ(light->innerCosine, std::cos(7.5f / kDegreesPerRadian));
    EXPECT_FLOAT_EQ(light->coneCosine, std::cos(15 / kDegreesPerRadian));
    // The inner cone is the narrower one and has the larger cosine, about 0.991 against 0.966, so
    // the difference is positive.
    EXPECT_FLOAT_EQ(light->cosineDifference, light->innerCosine - light->coneCosine);
    EXPECT_FLOAT_EQ(light->falloffSquared, 250000);
    // The soft border is half of the map size times the softness, 256 * 0.5 / 2 = 64, and the
    // inner extent is what remains, 256 - 64 = 192.
    EXPECT_FLOAT_EQ(light->shadowMapSoftExtent, 64);
    EXPECT_FLOAT_EQ(light->shadowMapInnerExtent, 192);

    auto* channel = ChannelFor<LightSkeletalChannel>(*light);
    struct Case {
        int item;
        float key;
        // A pointer to member lets one loop check a different field in each row.
        float Light::*field;
        float expected;
    };
    // Intensity and softness are keyed in percent, the cone angle at twice the stored value, and
    // width and falloff as they are.
    const Case cases[] = {
        {kItemConeAngle, 40, &Light::coneAngle, 20},
        {kItemIntensity, 150, &Light::intensity, 1.5f},
        {kItemSoftness, 25, &Light::softness, 0.25f},
        {kItemWidth, 7, &Light::width, 7},
        {kItemFallOff, 10, &Light::falloff, 10},
    };
    for (const Case& c : cases) {
        channel->SetItemKey(c.item, 1, c.key);
        // The frame is 1 in each pass, so without clearing the flag the light would count as
        // evaluated and the new key would not be read.
        light->ClearFlags(ObjectFlags::Evaluated);
        EvaluateAt(*light, 1);
        EXPECT_FLOAT_EQ(light->*c.field, c.expected) << c.item;
    }
    // Keys from earlier passes stay, so all five apply by now: 20 * (1 - 0.25) = 15 degrees, 10 *
    // 10 = 100 and 256 * 0.25 / 2 = 32.
    EXPECT_FLOAT_EQ(light->innerConeAngle, 15);
    EXPECT_FLOAT_EQ(light->falloffSquared, 100);
    EXPECT_FLOAT_EQ(light->shadowMapSoftExtent, 32);
    // Red is keyed in 0..255 and kept blue first.
    channel->SetItemKey(kItemRed, 1, 255);
    light->ClearFlags(ObjectFlags::Evaluated);
    light->EvaluateChannels();
    EXPECT_FLOAT_EQ(light->color[2], 1);
    // The bytes run red first, unlike the fractions, where red is index 2. Green and blue have no
    // key and stay at the definition's 192.
    EXPECT_EQ(light->colorBytes, (std::array<std::uint8_t, 3>{255, 192, 192}));
}

TEST_F(Scene, DefinitionBoxesByKind) {
    CameraCache camera;
    camera.Recompute();
    // These are the low numbers that a camera's saved Bounds line begins with in CameraFileTest.
    ExpectBox(camera.bounds, {-6, -11, -41}, {6, 31, 6});
    struct Case {
        const char* name;
        std::uint8_t type;
        float width;
        Vec3 min, max;
        float widthAfter;
    };
    // The sizes fit half the width plus 1: the bulb of 20 reaches 11 and the klieg of 6 reaches 4
    // sideways. The bulb of 4 would come to 3 but is given 5. The sun's box is 50 each way across,
    // half of the width it ends up with.
    const Case cases[] = {
        {"bulb of width 4", kLightBulb, 4, {-5, -5, -5}, {5, 5, 5}, 4},
        {"bulb of width 20", kLightBulb, 20, {-11, -11, -11}, {11, 11, 11}, 20},
        {"klieg of width 6", kLightKlieg, 6, {-4, -4, -13}, {4, 4, 1}, 6},
        {"sun of width 3", kLightSun, 3, {-50, -50, -10}, {50, 50, 10}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LightCache light;
        light.type = c.type;
        light.width = c.width;
        light.Recompute();
        ExpectBox(light.bounds, c.min, c.max);
        // Recompute can change the light as well as its box: a sun given a width of 3 comes out
        // with 100.
        EXPECT_EQ(light.width, c.widthAfter);
    }
}

TEST_F(Scene, AChoreographyWithoutLightsIsLitByTheDefaultLight) {
    Light* light = scene->GetFirstLightOrDefault();
    ASSERT_TRUE(light);
    // The default light belongs to no parent and stands in no scene's list, so deleting a project
    // does not delete it.
    EXPECT_EQ(light->GetParent(), nullptr);
    EXPECT_EQ(light->listedIn, nullptr);
    EXPECT_FLOAT_EQ(light->intensity, 0.7f);
    for (float c : light->color)
        EXPECT_EQ(c, 1);
    ASSERT_TRUE(light->GetLightCache());
    EXPECT_EQ(light->GetLightCache()->type, kLightSun);
    Vec3 axis(0, 0, 1);
    // The light's rest matrix turns its +z axis round to -z, the direction it shines in without
    // any channel.
    ExpectNear(light->restMatrix.TransformPoint(axis), {0, 0, -1});
    // Changed by a caller, it is set again on the next request; threads asking at once get
    // the one light.
    light->intensity = 3;
    // The vector has its full size before the threads start and isn't resized, so the references
    // they hold stay valid. Each thread writes to its own element and needs no lock.
    std::vector<Light*> answers(4);
    std::vector<std::thread> threads;
    for (Light*& answer : answers)
        threads.emplace_back([&answer] { answer = GetDefaultLight(); });
    // All threads are joined before the answers are read.
    for (std::thread& thread : threads)
        thread.join();
    for (Light* answer : answers)
        EXPECT_EQ(answer, light);
    EXPECT_FLOAT_EQ(light->intensity, 0.7f);
}

TEST_F(Scene, DuplicatesOfPlacedDefinitionsKeepTheirKindAndBone) {
    CameraCache* camera = CameraCache::CameraCacheInParent("Camera1", objects);
    camera->focalLength = 35;
    // A pivot away from the origin shows that it is really copied; at zero, a fresh definition
    // would pass too.
    camera->pivot = Vec3(1, 2, 3);
    LightCache* light = LightCache::LightCacheInParent("Light1", objects);
    NullObjectCache* null = NullObjectCache::NullObjectCacheInParent("Null1", objects);
    // The casts give the three kinds one base type. Read through it, color is the bone's color and
    // not the light's own.
    for (BoneCache* definition : {(BoneCache*)camera, (BoneCache*)light, (BoneCache*)null}) {
        BoneCache* copy = DuplicateBoneCache(definition);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->GetTypeId(), definition->GetTypeId());
        EXPECT_STREQ(copy->GetName().CStr(), definition->GetName().CStr());
        ExpectNear(copy->pivot, definition->pivot);
        ExpectNear(copy->end, definition->end);
        ExpectNear(copy->rollHandle, definition->rollHandle);
        EXPECT_EQ(copy->color, definition->color);
        // A copy has no parent, so the caller deletes it.
        delete copy;
    }
    // Only the bone is copied: the camera's own settings start afresh.
    BoneCache* copy = DuplicateBoneCache(camera);
    // The original has 35, while the copy has the 50 of a new camera.
    EXPECT_EQ(static_cast<CameraCache*>(copy)->focalLength, 50);
    delete copy;
}

// A camera or light among a model's bones stands in its scene's list as long as it and its
// figure, scene and definition all live, whichever of them goes first.
class BoneInstance : public Rig {
protected:
    // Hangs a camera below the hip and a light below the thigh of the rig's model, then finds the
    // objects that the figure made for them.
    void SetUp() override {
        Rig::SetUp();
        camera = CameraCache::CameraCacheNamed("Lens");
        // The definition is made by name alone and joins the model afterwards, so its owner is set
        // by hand.
        camera->owner = model;
        hip->AppendChild(camera);
        light = LightCache::LightCacheNamed("Lamp");
        light->owner = model;
        thigh->AppendChild(light);
        // The figure was placed before these two definitions were added. Its bones have to be
        // built again before it has objects for them.
        figure->RebuildHierarchy();
        placedCamera = dynamic_cast<Camera*>(BoneNamed("Shortcut to Lens"));
        placedLight = dynamic_cast<Light*>(BoneNamed("Shortcut to Lamp"));
        ASSERT_TRUE(placedCamera && placedLight);
    }

    CameraCache* camera = nullptr;
    LightCache* light = nullptr;
    Camera* placedCamera = nullptr;
    Light* placedLight = nullptr;
};

TEST_F(BoneInstance, ItStandsInTheScenesListsAndWritesNoSection) {
    EXPECT_EQ(scene->firstCamera, placedCamera);
    EXPECT_EQ(scene->firstLight, placedLight);
    EXPECT_EQ(placedCamera->owner, figure);
    // The placed camera hangs below the Hip bone, just as its definition hangs below the hip's.
    EXPECT_EQ(placedCamera->GetParent(), BoneNamed("Hip"));
    MemoryStream stream;
    stream.Open(0);
    // Saving reports success but writes nothing, because the model's file already holds these
    // definitions and the figure makes the objects from them.
    EXPECT_TRUE(placedCamera->Save(stream));
    EXPECT_TRUE(placedLight->Save(stream));
    EXPECT_EQ(stream.Size(), 0u);
    // Rebuilding the bones lists the new ones only.
    figure->RebuildHierarchy();
    // Rebuilding replaces the bones, so placedCamera must not be used any more and the new object
    // is looked up by name.
    Camera* rebuilt = dynamic_cast<Camera*>(BoneNamed("Shortcut to Lens"));
    EXPECT_EQ(scene->firstCamera, rebuilt);
    // The scene has no other camera, so a second entry could only be the old one left in the list.
    EXPECT_EQ(rebuilt->nextCamera, nullptr);
}

TEST_F(BoneInstance, TheFigureGoingFirstLeavesNoListedObject) {
    // The bone camera and light go with their figure and must take themselves out of the scene's
    // lists on the way.
    delete figure;
    EXPECT_EQ(scene->firstCamera, nullptr);
    EXPECT_EQ(scene->firstLight, nullptr);
}

TEST_F(BoneInstance, TheDefinitionGoingFirstLeavesNoListedObject) {
    // Deleting the definition also removes the object placed from it, both from the figure's bones
    // and from the scene's list. The light has its own definition and stays.
    delete camera;
    EXPECT_EQ(scene->firstCamera, nullptr);
    EXPECT_EQ(BoneNamed("Shortcut to Lens"), nullptr);
    EXPECT_EQ(scene->firstLight, placedLight);
}

TEST_F(BoneInstance, TheSceneGoingFirstLeavesNoListedObject) {
    delete scene;
    // Cleared so that nothing run later in the fixture uses the deleted scene.
    scene = nullptr;
    EXPECT_TRUE(project->GetFirstChild());
}

TEST_F(Rig, AMovingLightMarksEveryFiguresBonesLitAndTheShadedOnesMoving) {
    // One figure draws each bone by the bone's own flags, where the thigh is shaded. The other,
    // placed from the same model, overrides them and is shaded as a whole.
    thigh->boneFlags |= kBoneShaded;
    figure->scriptFlags &= ~kScriptOverridesDrawing;
    Light* light = Light::LightFromCache(
        LightCache::LightCacheInParent("Light1", project->GetObjectsFolder()), scene, false, true);
    Figure* overriding = Figure::FigureFromCache(model, scene, true);
    overriding->scriptFlags |= kScriptOverridesDrawing | kScriptShaded;
    constexpr std::uint32_t kLit = kBoneStateLit;
    // A moving bone that is no light comes first as the contrast: it must neither mark other bones
    // as lit nor set the light moving.
    scene->MarkMovingObjects(BoneNamed("Thigh"));
    EXPECT_EQ(BoneNamed("Hip")->state & kLit, 0u);
    EXPECT_EQ(light->state & kBoneStateMoving, 0u);

    scene->MarkMovingObjects(light);
    struct Case {
        Figure* figure;
        const char* bone;
        bool moving;
    };
    // The lit mark is expected on all four bones. The moving mark depends on shading: in the first
    // figure the thigh alone has it, in the overriding one both bones do.
    const Case cases[] = {
        {figure, "Hip", false},
        {figure, "Thigh", true},
        {overriding, "Hip", true},
        {overriding, "Thigh", true},
    };
    for (const Case& c : cases) {
        // Both figures have bones of the same names, so the search has to be made in the figure of
        // the row.
        Bone* bone = FindBoneByName(c.figure, c.bone);
        SCOPED_TRACE(std::string(c.bone) + (c.figure == figure ? " of its own" : " overridden"));
        EXPECT_TRUE(bone->state & kLit);
        EXPECT_EQ((bone->state & kBoneStateMoving) != 0, c.moving);
    }
}
