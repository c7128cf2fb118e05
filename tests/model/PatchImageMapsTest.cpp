// Decal entries on patches: placed on the patch whose keys they carry, in map and list order,
// turned to fit a patch walked the other way, given back to their maps, and the displacement
// marks they and the whole-surface maps leave.
#include "PatchTestSupport.h"

#include "images/Reflect.h"
#include "images/Surface.h"

namespace {

Surface* AddDecal(FigureCache& model, std::uint8_t mapType) {
    Surface* map = new Surface;
    map->mapType = mapType;
    model.AppendChild(map);
    return map;
}

// A new entry at the end of the map's waiting list, its mapping points numbered by `base`.
SurfacePatchEntry* AddEntry(Surface& map, const std::uint32_t key[4], float base = 0) {
    SurfacePatchEntry* entry = new SurfacePatchEntry;
    std::copy(key, key + 4, entry->key);
    for (int i = 0; i < 12; ++i)
        entry->mapping[i] = Vec3(base + float(i), 0, 0);
    SurfacePatchEntry** tail = &map.entries;
    while (*tail)
        tail = &(*tail)->next;
    *tail = entry;
    return entry;
}

std::vector<SurfacePatchEntry*> ListOf(SurfacePatchEntry* first) {
    std::vector<SurfacePatchEntry*> entries;
    for (; first; first = first->next)
        entries.push_back(first);
    return entries;
}

// The x of each mapping point: which original point now sits in each place.
std::vector<int> MappingOrder(const SurfacePatchEntry& entry) {
    std::vector<int> order;
    for (const Vec3& point : entry.mapping)
        order.push_back(static_cast<int>(point.x) % 100);
    return order;
}

} // namespace

TEST(PatchImageMaps, EntriesGoToThePatchesTheirKeysName) {
    BoxModel box;
    FigureCache& model = box.Model();
    ASSERT_EQ(model.FindPatches(), 1);
    // An entry names the corners a patch has now.
    auto first = CurrentKeys(*model.GetPatch(0)), second = CurrentKeys(*model.GetPatch(1));
    const std::uint32_t nowhere[4] = {900, 901, 902, 903};

    Surface* displacement = AddDecal(model, kMapDisplacement);
    Surface* fractal = AddDecal(model, kMapFractal);
    Surface* colour = AddDecal(model, 0);
    SurfacePatchEntry* stray = AddEntry(*displacement, nowhere);
    SurfacePatchEntry* d0 = AddEntry(*displacement, first.data());
    SurfacePatchEntry* f1 = AddEntry(*fractal, second.data());
    SurfacePatchEntry* f0 = AddEntry(*fractal, first.data());
    SurfacePatchEntry* c0 = AddEntry(*colour, first.data());

    EXPECT_EQ(model.AttachSurfacesToPatches(false), 1);
    // Map by map in chain order, each map's entries in list order.
    EXPECT_EQ(ListOf(model.GetPatch(0)->entries), (std::vector{d0, f0, c0}));
    EXPECT_EQ(ListOf(model.GetPatch(1)->entries), (std::vector{f1}));
    EXPECT_EQ(ListOf(displacement->entries), (std::vector{stray}));
    EXPECT_EQ(fractal->entries, nullptr);
    EXPECT_EQ(d0->ownerMap, displacement);
    EXPECT_EQ(f1->ownerMap, fractal);
    EXPECT_EQ(model.GetPatch(0)->flags & (kPatchDisplaced | kPatchFractal),
              kPatchDisplaced | kPatchFractal);
    EXPECT_EQ(model.GetPatch(1)->flags & (kPatchDisplaced | kPatchFractal),
              kPatchDisplaced | kPatchFractal);
    EXPECT_FALSE(model.GetPatch(2)->flags & kPatchDisplaced);
    for (Surface* map : {displacement, fractal, colour})
        EXPECT_TRUE(map->mapFlags & kSurfaceAttached);

    // Given back, each goes to the end of its own map's list.
    model.DetachSurfacesFromPatches();
    EXPECT_EQ(model.GetPatch(0)->entries, nullptr);
    EXPECT_EQ(ListOf(displacement->entries), (std::vector{stray, d0}));
    EXPECT_EQ(ListOf(fractal->entries), (std::vector{f0, f1}));

    // Found again, the patches get their entries back; the stray one keeps waiting.
    MarkStale(model);
    ASSERT_EQ(model.FindPatches(), 1);
    EXPECT_EQ(ListOf(model.GetPatch(0)->entries), (std::vector{d0, f0, c0}));
    EXPECT_EQ(ListOf(displacement->entries), (std::vector{stray}));
}

TEST(PatchImageMaps, AnEntryForThePatchWalkedTheOtherWayIsTurnedToFit) {
    struct Case {
        const char* name;
        std::vector<int> order;
    };
    BoxModel box;
    TriangleModel triangle;
    const Case cases[] = {
        // The grid is transposed; points 0 and 11 stay.
        {"four-sided", {0, 4, 6, 8, 1, 9, 2, 10, 3, 5, 7, 11}},
        // The rows swap ends; points 4 and 6 stay.
        {"three-sided", {8, 9, 10, 11, 4, 7, 6, 5, 0, 1, 2, 3}},
    };
    FigureCache* models[] = {&box.Model(), &triangle.fixture.Model()};
    for (int c = 0; c < 2; ++c) {
        FigureCache& model = *models[c];
        ASSERT_EQ(model.FindPatches(), 1);
        // A patch left in the order it was found in, whose keys walked backwards are not its
        // current ones.
        Patch* patch = nullptr;
        for (Patch* candidate : PatchesOf(model)) {
            if (!patch && !(candidate->flags & kPatchReversed))
                patch = candidate;
        }
        ASSERT_TRUE(patch);
        const std::uint32_t* k = patch->keys;
        // The keys walked backwards from the first; a three-sided match looks at the first
        // three only.
        const std::uint32_t fourSided[4] = {k[0], k[3], k[2], k[1]};
        const std::uint32_t threeSided[4] = {k[0], k[2], k[1], 77};
        const std::uint32_t* entryKey = k[0] == k[3] ? threeSided : fourSided;
        Surface* map = AddDecal(model, 0);
        SurfacePatchEntry* entry = AddEntry(*map, entryKey, 100);

        model.AttachSurfacesToPatches(false);
        EXPECT_EQ(map->entries, entry)
            << cases[c].name << ": waits unless reversed matches are allowed";
        model.AttachSurfacesToPatches(true);
        EXPECT_EQ(patch->entries, entry) << cases[c].name;
        EXPECT_TRUE(std::equal(k, k + 4, entry->key)) << cases[c].name;
        EXPECT_EQ(MappingOrder(*entry), cases[c].order) << cases[c].name;
    }
}

TEST(PatchImageMaps, AWholeSurfaceDisplacementMarksEveryPatch) {
    BoxModel box;
    FigureCache& model = box.Model();
    Reflect colour, displacement;
    displacement.mapType = kMapDisplacement;
    colour.nextProjectionMap = &displacement;
    model.projectionMaps = &colour;
    ASSERT_EQ(model.FindPatches(), 1);
    for (Patch* patch : PatchesOf(model))
        EXPECT_TRUE(patch->flags & kPatchDisplaced);
    model.projectionMaps = nullptr;
}

TEST(PatchImageMaps, EntriesOnPatchesGoWithTheModel) {
    // The model gives the entries back to their maps before its children go; the sanitizer
    // build would report any that were lost.
    BoxModel box;
    FigureCache& model = box.Model();
    ASSERT_EQ(model.FindPatches(), 1);
    Surface* map = AddDecal(model, kMapFractal);
    AddEntry(*map, CurrentKeys(*model.GetPatch(3)).data());
    model.AttachSurfacesToPatches(false);
    EXPECT_NE(model.GetPatch(3)->entries, nullptr);
}
