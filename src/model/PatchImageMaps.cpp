// The per-patch entries of a model's decal image maps: placing them on the patches whose keys
// they carry and giving them back to their image maps.
#include "foundation/MemoryPool.h"
#include "images/Surface.h"
#include "model/FigureCache.h"
#include "model/PatchKeyIndex.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The model's decal image maps in chain order: the first, then each nearest following sibling
// of the same type.
std::vector<Surface*> ImageMapChain(const FigureCache& model) {
    std::vector<Surface*> chain;
    VeskObject* map = model.firstSurface;
    // A first surface of another type ends the chain at once and leaves it empty.
    while (map && map->GetTypeId() == kTypeSurface) {
        chain.push_back(static_cast<Surface*>(map));
        VeskObject* next = map->GetNextSibling();
        while (next && next->GetTypeId() != kTypeSurface)
            next = next->GetNextSibling();
        map = next;
    }
    return chain;
}

// The entries waiting on the image maps, in chain order and list order, looked up by key.
class WaitingEntries {
public:
    // The entries stay linked on their maps here; both indexes hold only positions in waiting_.
    // The index by first three keys is filled only when asked for, so a lookup by it finds nothing
    // otherwise.
    WaitingEntries(const std::vector<Surface*>& chain, bool byFirstThree) {
        for (Surface* map : chain) {
            for (SurfacePatchEntry* entry = map->entries; entry; entry = entry->next) {
                auto order = static_cast<std::int32_t>(waiting_.size());
                waiting_.push_back({entry, map, false});
                byKey_.emplace(ToTuple(entry->key), order);
                if (byFirstThree)
                    byFirstThree_.emplace(FirstThree(entry->key), order);
            }
        }
    }

    // Every entry whose key is `key`, and, with `firstThree`, whose first three keys are those
    // of `key`, in waiting order; placed entries left out.
    std::vector<std::int32_t> Candidates(const KeyTuple& key, bool firstThree) const {
        std::vector<std::int32_t> found;
        const auto& index = firstThree ? byFirstThree_ : byKey_;
        auto [begin, end] = index.equal_range(firstThree ? FirstThree(key.data()) : key);
        for (auto it = begin; it != end; ++it) {
            if (!waiting_[it->second].placed)
                found.push_back(it->second);
        }
        return found;
    }

    bool Empty() const { return waiting_.empty(); }

    struct Waiting {
        SurfacePatchEntry* entry;
        Surface* map;
        bool placed;
    };
    Waiting& operator[](std::int32_t order) { return waiting_[order]; }

    // Links what was not placed back onto the maps' lists in its old order.
    void RelinkUnplaced(const std::vector<Surface*>& chain) {
        // Each tail is the link to fill next. The loop goes through waiting_ rather than the
        // links, so overwriting an entry's next loses nothing.
        std::unordered_map<Surface*, SurfacePatchEntry**> tails;
        for (Surface* map : chain) {
            map->entries = nullptr;
            tails[map] = &map->entries;
        }
        for (Waiting& waiting : waiting_) {
            if (waiting.placed)
                continue;
            SurfacePatchEntry**& tail = tails[waiting.map];
            *tail = waiting.entry;
            tail = &waiting.entry->next;
        }
        // The last entry kept may still point to one that now hangs on a patch; without this end
        // the map's list would run on into the patch's.
        for (auto& [map, tail] : tails)
            *tail = nullptr;
    }

private:
    static KeyTuple FirstThree(const std::uint32_t key[4]) { return {key[0], key[1], key[2], 0}; }

    std::vector<Waiting> waiting_;
    std::unordered_multimap<KeyTuple, std::int32_t, KeyTupleHash> byKey_;
    std::unordered_multimap<KeyTuple, std::int32_t, KeyTupleHash> byFirstThree_;
};

} // namespace

// Being noexcept, a null result makes the new expression yield null without running the
// constructor.
void* SurfacePatchEntry::operator new(std::size_t size) noexcept {
    return ObjectAlloc(size);
}

void SurfacePatchEntry::operator delete(void* address) noexcept {
    ObjectFree(address);
}

bool PatchKeysEqual(const std::uint32_t a[4], const std::uint32_t b[4]) {
    return std::equal(a, a + 4, b);
}

// Matches an entry that runs round the same corners the other way from the same first corner: k of
// 2, 5, 9, 7 takes an entry keyed 2, 7, 9, 5. On a match the entry is turned to the order of k and
// 1 returned; otherwise it is left untouched. For a three-sided k the entry's fourth key is not
// tested.
int MatchReversedEntry(const std::uint32_t k[4], SurfacePatchEntry& entry) {
    const std::uint32_t* e = entry.key;
    Vec3* m = entry.mapping;
    if (k[0] == k[3]) {
        if (k[0] != e[0] || k[1] != e[2] || k[2] != e[1])
            return 0;
        // The pairs share no slot, so their order does not matter; slots 4 and 6 keep their
        // values.
        for (auto [a, b] : {std::pair{0, 8}, {3, 11}, {1, 9}, {5, 7}, {2, 10}})
            std::swap(m[a], m[b]);
    } else {
        if (k[0] != e[0] || k[1] != e[3] || k[2] != e[2] || k[3] != e[1])
            return 0;
        for (auto [a, b] : {std::pair{3, 8}, {1, 4}, {5, 9}, {2, 6}, {7, 10}})
            std::swap(m[a], m[b]);
    }
    std::copy(k, k + 4, entry.key);
    return 1;
}

// Moves waiting entries from the image maps onto the patches and returns 1 when a displacement or
// fractal map got one placed, else 0. The attached and displacement flags are rebuilt from the
// entries placed in this call alone, so entries already on patches do not count; FindPatches
// detaches them first.
int FigureCache::AttachSurfacesToPatches(bool allowReversed) {
    std::vector<Surface*> chain = ImageMapChain(*this);
    for (Surface* map : chain)
        map->mapFlags &= ~kSurfaceAttached;
    WaitingEntries waiting(chain, allowReversed);
    // With nothing waiting no patch gets an entry: the patches' keys, which send a large model
    // through all of its points again, are not needed.
    if (waiting.Empty()) {
        ForEachPatch(patches.head, patches.count,
                     [](Patch& patch) { patch.flags &= ~(kPatchDisplaced | kPatchFractal); });
        return 0;
    }
    int displacing = 0;
    ForEachPatch(patches.head, patches.count, [&](Patch& patch) {
        // FindPatches sets the displaced bit for whole-surface maps after this call, since it
        // would be lost here.
        patch.flags &= ~(kPatchDisplaced | kPatchFractal);
        std::uint32_t current[4];
        GetPatchKeys(patch, current);
        std::vector<std::int32_t> candidates = waiting.Candidates(ToTuple(current), false);
        if (allowReversed) {
            const std::uint32_t* k = patch.keys;
            bool threeSided = k[0] == k[3];
            // The three-sided form leaves the fourth key 0 because that lookup compares three keys
            // only: patch keys 2, 5, 9, 2 look for 2, 9, 5.
            KeyTuple reversed =
                threeSided ? KeyTuple{k[0], k[2], k[1], 0} : KeyTuple{k[0], k[3], k[2], k[1]};
            std::vector<std::int32_t> more = waiting.Candidates(reversed, threeSided);
            candidates.insert(candidates.end(), more.begin(), more.end());
        }
        // Entries go onto the patch in the order they wait in.
        std::sort(candidates.begin(), candidates.end());
        // Both lookups find the same entry when the current keys are themselves the reverse of
        // patch.keys. Placed twice in a row, it would be linked to itself and the patch's list
        // would never end.
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        SurfacePatchEntry** tail = &patch.entries;
        while (*tail)
            tail = &(*tail)->next;
        for (std::int32_t order : candidates) {
            auto& [entry, map, placed] = waiting[order];
            // The exact test comes first, so an entry that already fits the current keys is not
            // turned.
            if (!PatchKeysEqual(entry->key, current) &&
                !(allowReversed && MatchReversedEntry(patch.keys, *entry)))
                continue;
            // This is a reference into the waiting list, so later patches no longer get the entry
            // and the relinking skips it.
            placed = true;
            entry->ownerMap = map;
            entry->next = nullptr;
            *tail = entry;
            tail = &entry->next;
            map->mapFlags |= kSurfaceAttached;
            if (map->mapType == kMapDisplacement || map->mapType == kMapFractal) {
                patch.flags |= kPatchDisplaced;
                displacing = 1;
            }
            if (map->mapType == kMapFractal)
                patch.flags |= kPatchFractal;
        }
    });
    // Until this runs, the maps' lists still lead to entries that have moved to patches.
    waiting.RelinkUnplaced(chain);
    return displacing;
}

FigureCache::UnplacedEntries FigureCache::TakeUnplacedEntries() {
    UnplacedEntries taken;
    for (Surface* map : ImageMapChain(*this)) {
        if (map->entries)
            taken.emplace_back(map, std::exchange(map->entries, nullptr));
    }
    return taken;
}

// Puts each list in front of what its map holds by now: a, b taken and c present gives a, b, c.
// The first entry is not null, as maps without entries were not taken.
void FigureCache::PutBackUnplacedEntries(const UnplacedEntries& taken) {
    for (auto [map, first] : taken) {
        SurfacePatchEntry* last = first;
        while (last->next)
            last = last->next;
        last->next = map->entries;
        map->entries = first;
    }
}

// Entries go back in patch order, behind those already waiting on their owner map. The remembered
// tail means each map's list is walked to its end once, not for every entry.
void FigureCache::DetachSurfacesFromPatches() {
    std::unordered_map<Surface*, SurfacePatchEntry**> tails;
    ForEachPatch(patches.head, patches.count, [&](Patch& patch) {
        while (SurfacePatchEntry* entry = patch.entries) {
            // The patch's list must step on before the entry's next is cleared below.
            patch.entries = entry->next;
            auto [slot, first] = tails.try_emplace(entry->ownerMap, &entry->ownerMap->entries);
            SurfacePatchEntry**& tail = slot->second;
            if (first) {
                while (*tail)
                    tail = &(*tail)->next;
            }
            entry->next = nullptr;
            *tail = entry;
            tail = &entry->next;
        }
    });
}
