// The kinds of objects by type code, and the tree printed with them.
#include "ObjectTreeText.h"

#include "foundation/VeskObject.h"

#include <map>

// Where several classes share a code, the first of them names the kind.
const char* KindName(int typeId) {
    // Built on the first call and kept for the rest of the run, so the returned pointers are to
    // string literals that callers must not free. A code listed twice would keep its first name,
    // because a map ignores later entries with an equal key.
    static const std::map<int, const char*> kinds = {
        {0, "Chor"},
        {1, "Figure"},
        {2, "Segment"},
        {4, "Channel"},
        {5, "Action"},
        {6, "GroupObject"},
        {7, "Surface"},
        {8, "Reflect"},
        {9, "Rotoscope"},
        {11, "Constraint"},
        {12, "ChannelItem"},
        {14, "FigureCache"},
        {15, "SegmentCache"},
        {16, "ActionCache"},
        {17, "BoneCache"},
        {18, "MaterialCache"},
        {19, "Camera"},
        {20, "Light"},
        {21, "NullObject"},
        {25, "CameraCache"},
        {26, "LightCache"},
        {27, "Project"},
        {28, "SkeletalChannel"},
        {29, "MuscleChannel"},
        {30, "MuscleChannelContainer"},
        {34, "NullObjectCache"},
        {36, "ObjectCacheContainer"},
        {37, "ActionCacheContainer"},
        {38, "MaterialCacheContainer"},
        {39, "AimAtConstraint"},
        {40, "AimRollAtConstraint"},
        {41, "TranslateToConstraint"},
        {42, "OrientLikeConstraint"},
        {43, "TargetChainToConstraint"},
        {44, "AimLikeTwoConstraint"},
        {45, "AimRollLikeTwoConstraint"},
        {46, "ChorAction"},
        {47, "ChorChannel"},
        {48, "Material"},
        {49, "AttributeNode"},
        {50, "GradientNode"},
        {51, "SphericalNode"},
        {52, "CheckerNode"},
        {53, "NoiseNode"},
        {54, "TurbulenceNode"},
        {56, "BlobbyNode"},
        {58, "Path"},
        {59, "PathConstraint"},
        {60, "MaterialNodeChannel"},
        {61, "SphericalLimits"},
        {62, "VectorLimits"},
        {63, "EulerLimits"},
        {64, "PoseCache"},
        {65, "PoseContainer"},
        {67, "DopeSheet"},
        {68, "DopeFrame"},
        {69, "DopeSheetCache"},
        {71, "ParticleMaterial"},
        {72, "Stamp"},
        {73, "PathFigure"},
        {74, "ChannelGroupObject"},
        {75, "Bone"},
    };
    // Uses find rather than indexing, which a const map does not offer. Codes in the gaps, such as
    // 3 or 10, fall back to "Object".
    auto found = kinds.find(typeId);
    return found == kinds.end() ? "Object" : found->second;
}

namespace {

// Writes the object's own line before those of its children, so a parent stands directly above its
// subtree. The recursion goes as deep as the tree does.
void AppendObject(const VeskObject& object, int depth, std::string& text) {
    // Two spaces for each level: an object at depth 3 starts after six spaces.
    text.append(2 * static_cast<std::size_t>(depth), ' ');
    text += KindName(object.GetTypeId());
    // An object with a null name shows its kind alone, without empty quotes. A name is copied as
    // it is, so quotes inside it are not escaped.
    if (!object.GetName().IsNull()) {
        text += " \"";
        text += object.GetName().CStr();
        text += '"';
    }
    text += '\n';
    for (VeskObject* child = object.GetFirstChild(); child; child = child->GetNextSibling())
        AppendObject(*child, depth + 1, text);
}

} // namespace

// The given object is printed at depth 0 whatever its place in a larger tree, and its own siblings
// are not visited.
std::string ObjectTreeText(const VeskObject& root) {
    std::string text;
    AppendObject(root, 0, text);
    return text;
}
