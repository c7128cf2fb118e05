// The sections of a model's children on their own: the draw-mode words of a bone, and the
// material children that give a group its surface attributes.
#include "ModelFileTestSupport.h"

#include "materials/Material.h"
#include "model/GroupObject.h"

namespace {

TEST(BoneSection, DrawModeWords) {
    const std::pair<const char*, int> read[] = {
        {"Bound", kDrawModeBound},   {"vector", kDrawModeVector}, {"VECTOR", kDrawModeVector},
        {"Curved", kDrawModeCurved}, {"Smooth", kDrawModeCurved},
    };
    for (const auto& [word, mode] : read) {
        Owned<SegmentCache> segment(new SegmentCache);
        MemoryStream unused;
        MemoryStream line;
        ReadFrom(line, word);
        EXPECT_EQ(segment->ParseArg(unused, line, 111), kParseTaken);
        EXPECT_EQ(segment->GetDrawMode(), mode) << word;
    }
    const std::pair<int, const char*> written[] = {
        {0, "Curved"},
        {kDrawModeVector, "Vector"},
        {kDrawModeBound, "Bound"},
        {kDrawModeCurved, "Curved"},
    };
    for (const auto& [mode, word] : written) {
        Owned<SegmentCache> segment(new SegmentCache);
        segment->SetDrawMode(mode);
        MemoryStream stream;
        segment->Save(stream);
        EXPECT_NE(TextOf(stream).find("DrawMode=" + std::string(word) + "\r\n"), std::string::npos)
            << mode;
    }
}

TEST(GroupSection, MaterialChildrenGiveTheGroupItsAttributes) {
    Owned<GroupObject> group(new GroupObject);
    Material* first = new Material;
    Material* second = new Material;
    group->AppendChild(first);
    ASSERT_TRUE(group->surfaceAttributes);
    EXPECT_EQ(group->surfaceAttributes->flags, kAttributeAllValues);
    EXPECT_EQ(group->surfaceAttributes->material, first);
    group->AppendChild(second);
    EXPECT_EQ(group->surfaceAttributes->material, first);
    // Removing the material passes its role to the next material sibling, then to none.
    delete first;
    EXPECT_EQ(group->surfaceAttributes->material, second);
    delete second;
    EXPECT_EQ(group->surfaceAttributes->material, nullptr);
}

} // namespace
