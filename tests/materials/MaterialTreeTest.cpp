// Material trees: channels, animation at a time, propagation, ownership, shading from many
// threads, emitter parameters and shortcuts.
#include "materials/BlobbyNode.h"
#include "materials/CheckerNode.h"
#include "materials/GradientNode.h"
#include "materials/Material.h"
#include "materials/MaterialCache.h"
#include "materials/SphericalNode.h"
#include "materials/TurbulenceNode.h"

#include "MaterialTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Builds small material trees by hand and follows them from keys to shaded records. Values are
// keyed on a node's channel, an animate call at a given time turns them into the node's fields,
// and Shade works from those fields, so each test keys first, animates next and then shades or
// reads a field. A parent owns the nodes appended to it, which is why leaves made with `new` are
// not deleted in the tests. Other cases cover where channels and turbulence sit among the
// children, shading from eight threads, and the naming of shortcuts. The fixture gives each test a
// fresh host.
class MaterialTree : public ::testing::Test {
protected:
    void SetUp() override { FreshHost(); }
};

// The red of the record shaded at points along x.
std::vector<float> RedAlongX(MaterialNode& root, float time) {
    std::vector<float> reds;
    // Forty samples from x = 0.3 to 39 x 2.5 + 0.3 = 97.8, with y and z held still, so two results
    // differ only through the tree and the time.
    for (int i = 0; i < 40; ++i) {
        // A new record for each point, so nothing from the previous sample can carry over.
        SurfaceAttributes out;
        root.Shade(Vec3(i * 2.5f + 0.3f, 1.1f, 2.2f), 1, out, 1, time);
        // The record stores blue first, so index 2 is red.
        reds.push_back(out.diffuseColor[2]);
    }
    return reds;
}

// A checker over two attribute leaves, red and black, as a cache's root.
CheckerNode* CheckerOverTwoColours(MaterialCache& cache) {
    // The cache owns the checker and the checker owns its leaves. The pointer returned is for
    // access and must not be deleted by the caller.
    auto* checker = new CheckerNode;
    cache.AppendChild(checker);
    checker->AppendChild(KeyedAttribute({{kDiffuseRed, 255}}));
    checker->AppendChild(KeyedAttribute({{kDiffuseRed, 0}}));
    return checker;
}

TEST_F(MaterialTree, TheChannelIsMadeOnceAsTheLastChildWithTheNodesTable) {
    GradientNode gradient;
    gradient.AppendChild(new AttributeNode);
    MaterialNodeChannel* channel = gradient.GetOrCreateChannel();
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(gradient.GetOrCreateChannel(), channel);
    // The attribute was appended before the channel was made, so the channel comes second and the
    // attribute keeps its place as first child.
    EXPECT_EQ(gradient.GetFirstChild()->GetNextSibling(), channel);
    EXPECT_EQ(channel->GetTypeId(), 60);
    EXPECT_STREQ(channel->GetName().CStr(), "Gradient Channel");
    EXPECT_EQ(channel->GetItemCount(), 7);
    EXPECT_STREQ(channel->GetItemName(6).CStr(), "Edge Threshold");
    EXPECT_EQ(channel->GetDefaultValue(4), -20);
    // A channel deleted by itself is forgotten by its node.
    delete channel;
    // The gradient is destroyed at the end of the test. Had it kept the pointer, it would free the
    // channel a second time there.
    EXPECT_EQ(gradient.GetChannel(), nullptr);
}

// Each row names a node, its parameter count and one item to probe, whose name and default have to
// sit at the same index in the two tables.
TEST_F(MaterialTree, ParameterTablesOfEveryNodeClass) {
    AttributeNode attribute;
    CheckerNode checker;
    GradientNode gradient;
    SphericalNode spherical;
    TurbulenceNode turbulence;
    BlobbyNode blobby;
    struct Case {
        // A reference, so the rows look at the nodes above without copying them. The nodes must
        // outlive the array.
        MaterialNode& node;
        int count;
        // The index of the item to probe, which need not be the last one: the gradient row uses 3
        // of 7 and the blobby row 1 of 12.
        int lastItem;
        const char* lastName;
        float lastDefault;
        const char* name;
    };
    const Case cases[] = {
        {attribute, 14, 13, "Specular Intensity", 1, "Attribute"},
        {checker, 7, 6, "Blur", 0, "Checker"},
        {gradient, 7, 3, "End-X", 0, "Gradient"},
        {spherical, 9, 8, "Ring 2 Size", 1, "Spherical"},
        {turbulence, 7, 6, "Amplitude", 100, "Turbulence"},
        {blobby, 12, 1, "Rate of Emmission", 200, "Blobby"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.node.GetParameterCount(), c.count) << c.name;
        EXPECT_STREQ(c.node.GetParameterNames()[c.lastItem].CStr(), c.lastName) << c.name;
        EXPECT_EQ(c.node.GetParameterDefaults()[c.lastItem], c.lastDefault) << c.name;
        EXPECT_STREQ(c.node.GetName().CStr(), c.name);
        EXPECT_FALSE(c.node.CanRename());
    }
}

// Shades at frame 1, at frame 30 and at frame 1 again. The field follows the keys both ways, and
// the third pass has to repeat the first exactly.
TEST_F(MaterialTree, KeyedCheckerScaleAnimatesFromFrameToFrameAndBack) {
    MaterialCache cache;
    CheckerNode* checker = CheckerOverTwoColours(cache);
    MaterialNodeChannel* channel = checker->GetOrCreateChannel();
    // Item 3 drives `scale.x` directly: 20 at frame 1 and 40 at frame 30.
    channel->SetItemKey(3, 1, 20);
    channel->SetItemKey(3, 30, 40);

    cache.AnimateForShading(1);
    std::vector<float> first = RedAlongX(*checker, 1);
    EXPECT_EQ(checker->scale.x, 20);
    cache.AnimateForShading(30);
    std::vector<float> later = RedAlongX(*checker, 30);
    EXPECT_EQ(checker->scale.x, 40);
    EXPECT_NE(first, later);
    // The cache last animated at 30, so a request for 1 counts as a new time and the channel is
    // read again.
    cache.AnimateForShading(1);
    EXPECT_EQ(RedAlongX(*checker, 1), first);
    EXPECT_EQ(cache.GetLastAnimationTime(), 1);
}

TEST_F(MaterialTree, AtTheSameTimeNothingIsReadAgain) {
    MaterialCache cache;
    CheckerNode* checker = CheckerOverTwoColours(cache);
    checker->GetOrCreateChannel()->SetItemKey(3, 1, 20);
    cache.AnimateForShading(1);
    checker->scale.x = 5; // stands out if the channel were read again
    cache.AnimateForShading(1);
    // The hand-written 5 survives because the cache's last time is already 1 and the checker is
    // still flagged as evaluated.
    EXPECT_EQ(checker->scale.x, 5);
    // A key edit clears the node's flag: that node alone is read again.
    checker->ClearFlags(ObjectFlags::Evaluated);
    // The time is still 1, yet the cleared flag forces a read, and the keyed 20 replaces the 5.
    cache.AnimateForShading(1);
    EXPECT_EQ(checker->scale.x, 20);
}

// Runs the same tree three times with more channels each time. A combiner without a channel is
// marked as animated but passes the call no further, so the animation reaches one step deeper as
// channels are added.
TEST_F(MaterialTree, CombinersPassAnimationToTheirSiblingThenTheirChild) {
    MaterialCache cache;
    auto* root = new CheckerNode;
    cache.AppendChild(root);
    auto* gradient = new GradientNode;
    auto* spherical = new SphericalNode;
    root->AppendChild(gradient);
    root->AppendChild(spherical);
    // With two children present the turbulence becomes the third, so the call has to travel from
    // the gradient to the sphere to reach it.
    auto* turbulence = root->AddTurbulence();
    // Item 6 is the amplitude in tenths: the key 200 arrives as 20 at the end of the test.
    KeyAtFrameOne(*turbulence, {{6, 200}});
    // No channel on the root: animation stops there.
    cache.AnimateAt(1);
    EXPECT_TRUE(root->IsAnimated());
    EXPECT_FALSE(gradient->IsAnimated());

    // The flags of the previous pass would otherwise still be set, and the checks below could not
    // tell which nodes this pass reached.
    root->ClearAnimatedFlags();
    root->GetOrCreateChannel();
    cache.AnimateAt(1);
    EXPECT_TRUE(gradient->IsAnimated());
    // The gradient has no channel, so the sphere and the turbulence wait for their own use.
    EXPECT_FALSE(spherical->IsAnimated());
    EXPECT_FALSE(turbulence->IsAnimated());

    root->ClearAnimatedFlags();
    gradient->GetOrCreateChannel();
    spherical->GetOrCreateChannel();
    // Root, gradient and sphere have channels now, so the call runs the whole way along the
    // children to the turbulence.
    cache.AnimateAt(1);
    EXPECT_TRUE(spherical->IsAnimated());
    EXPECT_TRUE(turbulence->IsAnimated());
    EXPECT_EQ(turbulence->amplitude, 20);
}

// Covers none, one and two children. The turbulence lands in third place only when two children
// are already there; with fewer it goes to the front.
TEST_F(MaterialTree, TurbulenceGoesAfterTheSecondChild) {
    CheckerNode empty;
    TurbulenceNode* alone = empty.AddTurbulence();
    EXPECT_EQ(empty.GetFirstChild(), alone);

    CheckerNode one;
    auto* first = new AttributeNode;
    one.AppendChild(first);
    TurbulenceNode* before = one.AddTurbulence();
    EXPECT_EQ(one.GetFirstChild(), before);
    EXPECT_EQ(before->GetNextSibling(), first);

    CheckerNode two;
    two.AppendChild(new AttributeNode);
    two.AppendChild(new AttributeNode);
    // The channel is made before the turbulence, so a plain append would put the turbulence behind
    // it. It has to be inserted between the second leaf and the channel.
    two.GetOrCreateChannel();
    TurbulenceNode* third = two.AddTurbulence();
    EXPECT_EQ(two.GetTurbulence(), third);
    EXPECT_EQ(third->GetNextSibling(), two.GetChannel());
}

TEST_F(MaterialTree, DeletingACacheOrANodeFreesTheWholeSubtreeOnce) {
    // The sanitizer build reports a leak or a second free.
    auto* cache = new MaterialCache;
    CheckerNode* checker = CheckerOverTwoColours(*cache);
    checker->GetOrCreateChannel()->SetItemKey(0, 1, 3);
    auto* inner = new GradientNode;
    // The gradient hangs below the second leaf, so the deletion has to go down through a leaf and
    // also free the channel of a node at the deepest level.
    checker->GetFirstChild()->GetNextSibling()->AppendChild(inner);
    KeyAtFrameOne(*inner, {{6, 50}});
    delete cache;

    // A node without a cache or parent must free its own channel and leaf in the same way.
    auto* node = new SphericalNode;
    KeyAtFrameOne(*node, {{7, 2}});
    node->AppendChild(KeyedAttribute({{kAmbiance, 5}}));
    delete node;
}

// Shades the same points on one thread and then on eight, and compares the records point by point.
TEST_F(MaterialTree, EightThreadsShadeOneTreeAsOneThreadDoes) {
    // A checker with turbulence over a gradient and a sphere, each over two keyed leaves.
    MaterialCache cache;
    auto* root = new CheckerNode;
    cache.AppendChild(root);
    KeyAtFrameOne(*root, {{3, 7}, {6, 30}});
    auto* gradient = new GradientNode;
    auto* spherical = new SphericalNode;
    root->AppendChild(gradient);
    root->AppendChild(spherical);
    KeyAtFrameOne(*root->AddTurbulence(), {{6, 50}});
    KeyAtFrameOne(*gradient, {{6, 25}});
    KeyAtFrameOne(*spherical, {{6, 40}});
    gradient->AppendChild(KeyedAttribute({{kDiffuseRed, 255}, {kAmbiance, 30}}));
    gradient->AppendChild(KeyedAttribute({{kDiffuseGreen, 200}, {kTransparency, 40}}));
    spherical->AppendChild(KeyedAttribute({{kDiffuseBlue, 100}, {kRoughness, 100}}));
    spherical->AppendChild(KeyedAttribute({{kDiffuseRed, 10}, {kRefraction, 30}}));

    constexpr int kPoints = 4000;
    // A pass touches only the elements `begin`, `begin + step` and so on. With a step of 8, thread
    // 3 writes 3, 11, 19 and onward, so no two threads write the same record and the vector needs
    // no lock.
    auto shade = [&](int begin, int step, std::vector<SurfaceAttributes>& out) {
        for (int i = begin; i < kPoints; i += step) {
            Vec3 p(i * 0.031f - 60, i * 0.017f - 30, i * -0.023f + 45);
            // The second argument cycles through seven values from 0.3 to 0.9, so neighbouring
            // points are not all shaded with the same one.
            root->Shade(p, 0.3f + (i % 7) * 0.1f, out[i], 1, 1);
        }
    };
    // Animation writes node fields, so it has to be finished before the threads start to shade.
    cache.AnimateForShading(1);
    std::vector<SurfaceAttributes> alone(kPoints);
    shade(0, 1, alone);

    std::vector<SurfaceAttributes> together(kPoints);
    std::vector<std::thread> threads;
    // `t` is captured by value because the loop changes it while the threads run. The rest is
    // captured by reference, which holds because the threads are joined before those locals go
    // away.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] { shade(t, 8, together); });
    for (std::thread& thread : threads)
        thread.join();
    // The comparison is exact, with no tolerance: a point's result may not depend on which thread
    // shaded it or on what was shaded before it.
    for (int i = 0; i < kPoints; ++i) {
        ASSERT_EQ(alone[i].flags, together[i].flags) << i;
        for (int c = 0; c < 3; ++c) {
            ASSERT_EQ(alone[i].diffuseColor[c], together[i].diffuseColor[c]) << i;
            ASSERT_EQ(alone[i].transparency[c], together[i].transparency[c]) << i;
        }
        ASSERT_EQ(alone[i].ambiance, together[i].ambiance) << i;
        ASSERT_EQ(alone[i].roughness, together[i].roughness) << i;
        ASSERT_EQ(alone[i].refraction, together[i].refraction) << i;
    }
}

// A new blobby holds its constructor's values. Once it has a channel, Animate overwrites the
// fields with the converted channel defaults, even though nothing has been keyed.
TEST_F(MaterialTree, BlobbyChannelDefaultsDifferFromItsConstruction) {
    BlobbyNode blobby;
    EXPECT_FLOAT_EQ(blobby.viscosity, 0.01f);
    EXPECT_FLOAT_EQ(blobby.blobbiness, 0.46f);
    EXPECT_EQ(blobby.birthSizeLow, 20);
    EXPECT_EQ(blobby.birthSizeHigh, 50);
    blobby.GetOrCreateChannel();
    blobby.Animate(1);
    EXPECT_FLOAT_EQ(blobby.friction, 0.01f);
    // The viscosity shows the change best: 0.01 after construction, 0.99 from the channel default.
    EXPECT_FLOAT_EQ(blobby.viscosity, 0.99f);
    EXPECT_FLOAT_EQ(blobby.birthSizeLow, 10);
    EXPECT_FLOAT_EQ(blobby.birthSizeHigh, 30);
    EXPECT_EQ(blobby.sizeAtDeath, 0);
    EXPECT_FLOAT_EQ(blobby.blobbiness, 0.46f);
    EXPECT_TRUE(blobby.force.Equals(Vec3(0, -100, 0)));
}

TEST_F(MaterialTree, BlobbyConversions) {
    struct Case {
        int item;
        float key;
        // A pointer to member lets one loop check a different field in each row.
        float BlobbyNode::*field;
        float expected;
    };
    // Item 9 spreads the birth size around its middle: the defaults give 10 to 30 around 20, and
    // the key 100 widens that to 0 to 40, which takes two rows to check. For item 11 the keys 0
    // and 150 still give values between 0.1 and 1.
    const Case cases[] = {
        {11, 0, &BlobbyNode::blobbiness, 0.10009f}, {11, 150, &BlobbyNode::blobbiness, 0.9991f},
        {9, 100, &BlobbyNode::birthSizeLow, 0},     {9, 100, &BlobbyNode::birthSizeHigh, 40},
        {10, 25, &BlobbyNode::sizeAtDeath, 0.25f},  {7, 100, &BlobbyNode::viscosity, 0.9f},
    };
    for (const Case& c : cases) {
        // A new node for each row, so a key from an earlier row cannot affect a later one.
        BlobbyNode blobby;
        KeyAtFrameOne(blobby, {{c.item, c.key}});
        blobby.Animate(1);
        EXPECT_FLOAT_EQ(blobby.*c.field, c.expected) << c.item << " " << c.key;
    }
}

TEST_F(MaterialTree, BlobbyCopiesItsOptionsAndShadesItsSecondChild) {
    BlobbyNode blobby;
    // Copy2 is set without Option2, and Cleared is set as well. Animate has to drop both, and to
    // set Copy1 and Copy3 from Option1 and Option3.
    blobby.optionBits = BlobbyOptions::Option1 | BlobbyOptions::Option3 | BlobbyOptions::Copy2 |
                        BlobbyOptions::Cleared;
    blobby.GetOrCreateChannel();
    auto* first = KeyedAttribute({{kAmbiance, 10}});
    // The channel already exists, so the leaves are inserted in front of it. Appended leaves would
    // come after the channel, and the second child would be a different node.
    blobby.InsertFirstChild(first);
    blobby.InsertChildAfter(KeyedAttribute({{kAmbiance, 70}}), first);
    blobby.Animate(1);
    EXPECT_EQ(blobby.optionBits, BlobbyOptions::Option1 | BlobbyOptions::Option3 |
                                     BlobbyOptions::Copy1 | BlobbyOptions::Copy3);
    EXPECT_TRUE(first->IsAnimated());
    SurfaceAttributes out;
    blobby.Shade(Vec3(1, 2, 3), 1, out, 1, 1);
    // The ambiance key 70 becomes 0.7. The first child would have given 0.1.
    EXPECT_FLOAT_EQ(out.ambiance, 0.7f);
}

TEST_F(MaterialTree, CombinerChannelValuesAreConvertedAndClamped) {
    CheckerNode checker;
    // 150 is read as a percentage, 1.5, and limited to 1. The gradient's -250 below becomes -2.5
    // and is limited to -1.
    KeyAtFrameOne(checker, {{6, 150}});
    checker.Animate(1);
    EXPECT_EQ(checker.blur, 1);
    GradientNode gradient;
    KeyAtFrameOne(gradient, {{6, -250}});
    gradient.Animate(1);
    EXPECT_EQ(gradient.edge, -1);
    SphericalNode spherical;
    // The ring sizes have a lower limit of 0 but are not held to 1: -3 becomes 0, while 2.5 passes
    // unchanged.
    KeyAtFrameOne(spherical, {{7, -3}, {8, 2.5f}});
    spherical.Animate(1);
    EXPECT_EQ(spherical.ring1, 0);
    EXPECT_EQ(spherical.ring2, 2.5f);
    TurbulenceNode turbulence;
    // The scale runs against its key: 50 gives 10 / 50 = 0.2, and the unkeyed y gives 0.1. The
    // amplitude is the key divided by ten, so 30 gives 3.
    KeyAtFrameOne(turbulence, {{3, 50}, {6, 30}});
    turbulence.Animate(1);
    EXPECT_FLOAT_EQ(turbulence.scale.x, 0.2f);
    EXPECT_FLOAT_EQ(turbulence.scale.y, 0.1f);
    EXPECT_FLOAT_EQ(turbulence.amplitude, 3);
}

// Any object can hold material shortcuts.
class Holder : public VeskObject {
public:
    int GetTypeId() const override { return 99; }
    // The holder frees its children itself, and with them the shortcuts constructed under it.
    ~Holder() override { DeleteChain(GetFirstChild()); }
};

TEST_F(MaterialTree, ShortcutNamesAreMadeUniqueAmongTheParentsMaterials) {
    MaterialCache cache;
    // The folder and the extension are left out of the shortcut's name, so this path yields
    // "Wood".
    cache.SetName("C:\\Materials\\Wood.mat");
    // Declared after the cache and so destroyed before it: the shortcuts go while the cache they
    // point to still exists.
    Holder holder;
    Material* first = Material::ConstructShortcut(&cache, &holder);
    Material* second = Material::ConstructShortcut(&cache, &holder);
    Material* third = Material::ConstructShortcut(&cache, &holder);
    EXPECT_STREQ(first->GetName().CStr(), "Shortcut to Wood");
    EXPECT_STREQ(second->GetName().CStr(), "Shortcut to Wood (2)");
    EXPECT_STREQ(third->GetName().CStr(), "Shortcut to Wood (3)");
    EXPECT_EQ(first->cache, &cache);
    EXPECT_EQ(first->scale, 1);
    EXPECT_EQ(first->GetNextSibling(), second);

    // Without a parent there are no siblings to clash with, so the name gets no number. The caller
    // owns the result and has to delete it.
    Material* loose = Material::ConstructShortcut(&cache, nullptr);
    EXPECT_STREQ(loose->GetName().CStr(), "Shortcut to Wood");
    EXPECT_EQ(loose->GetParent(), nullptr);
    delete loose;
    EXPECT_EQ(ParticleMaterial().GetTypeId(), 71);
}

} // namespace
