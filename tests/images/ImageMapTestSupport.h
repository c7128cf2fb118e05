// The image-map tests' model: the box with two decals, stamps, an environment map and a
// rotoscope, written into a scratch folder beside its image.
#pragma once

#include "../model/ModelFileTestSupport.h"
#include "UnplacedStampEntry.h"

#include "images/Reflect.h"
#include "images/Rotoscope.h"
#include "images/Stamp.h"
#include "images/Surface.h"
#include "model/Patch.h"

#include <string>
#include <vector>

// The children of `parent` of the type (0: every child), in order.
template <class T> std::vector<T*> ChildrenOfType(VeskObject& parent, int typeId) {
    std::vector<T*> found;
    for (VeskObject* child = parent.GetFirstChild(); child; child = child->GetNextSibling())
        if (typeId == 0 || child->GetTypeId() == typeId)
            found.push_back(static_cast<T*>(child));
    return found;
}

// The entries on the model's patch whose corners have those keys; empty when there is none.
inline std::vector<SurfacePatchEntry*> EntriesOnPatch(FigureCache& model,
                                                      std::vector<std::uint32_t> keys) {
    std::vector<SurfacePatchEntry*> found;
    ForEachPatch(model.patches.head, model.patches.count, [&](Patch& patch) {
        std::uint32_t current[4];
        GetPatchKeys(patch, current);
        if (std::vector<std::uint32_t>(current, current + 4) != keys)
            return;
        for (SurfacePatchEntry* entry = patch.entries; entry; entry = entry->next)
            found.push_back(entry);
    });
    return found;
}

inline int CountList(const SurfacePatchEntry* entry) {
    int count = 0;
    for (; entry; entry = entry->next)
        ++count;
    return count;
}

class ImageMapTest : public ModelFileTest {
protected:
    // The fixture's text with the scratch folder in place of its folder marker.
    std::string MapsText(const std::string& fixture = "Decals.mdl") {
        std::string text = ReadWholeFile(TestDataPath("images/maps/" + fixture));
        const std::string marker = "@DIR@";
        const std::string folder = scratch_.Path().string();
        for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at))
            text.replace(at, marker.size(), folder);
        return text;
    }
    // The text with every image named by its full path in the scratch folder named by its file
    // name alone, as a save names it.
    std::string RelativeToScratch(std::string text) {
        const std::string folder = scratch_.Path().string() + "/";
        for (auto at = text.find(folder); at != std::string::npos; at = text.find(folder, at))
            text.erase(at, folder.size());
        return text;
    }
    String WriteImage(const std::string& name = "Tex.tga") {
        return WriteScratch(name, ReadWholeFile(TestDataPath("images/maps/Tex.tga")));
    }
    // The fixture and its image in the scratch folder, the model loaded.
    FigureCache* LoadMaps() {
        WriteImage();
        return Load(WriteScratch("Decals.mdl", MapsText()));
    }
};
