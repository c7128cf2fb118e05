// The bone figure, the walk that draws a placed object's bones into one list, and the draw
// of a figure's bones over a view.
#include "render/interactive/BoneDrawing.h"

#include "display/DisplayList.h"
#include "display/DriverSeam.h"
#include "display/GADriver.h"
#include "foundation/ViewProjection.h"
#include "model/Bone.h"
#include "model/BoneCache.h"
#include "model/Figure.h"
#include "render/RenderHost.h"
#include "render/RenderInfo.h"
#include "render/TessellationContext.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int kTypeCamera = 19;
constexpr int kTypeLight = 20;
// Window coordinates beyond this lie far outside any view; converting them to int is kept
// defined this way.
constexpr float kFarPixel = 1.0e9f;

// The window point of a point of the bone's frame at the given depth; false when it has none.
bool WindowPointOf(const Bone& bone, const RenderInfo& view, const Vec3& point, float depth,
                   Vec3& out) {
    // Projects in place, so on a false return out holds no usable window point and must not be
    // drawn. The bone's matrix5 has to be current for this view, which DrawBoneTree sees to.
    out = bone.matrix5.TransformPoint(point);
    if (!view.ProjectViewPointFinite(out))
        return false;
    out.z = depth;
    return true;
}

int PixelOf(float value) {
    return static_cast<int>(std::clamp(value, -kFarPixel, kFarPixel));
}

// The size is a half width: 3 around x 10 spans 7 to 13.
void DrawJointSquare(DisplayList& list, const Vec3& center, int size) {
    const float s = static_cast<float>(size);
    list.DrawFilledRect(PixelOf(center.x - s), PixelOf(center.y - s), PixelOf(center.x + s),
                        PixelOf(center.y + s), center.z);
}

void SetListColor(DisplayList& list, const ColorBytes& bytes) {
    GAObjectRef color;
    color.SetColorBytes(bytes.data());
    list.SetColor(&color);
}

// Red sits in the lowest byte: 0x00FF8040 becomes 0x40, 0x80, 0xFF, 0.
ColorBytes BytesOf(RGBColor color) {
    return {static_cast<std::uint8_t>(color & 0xff), static_cast<std::uint8_t>((color >> 8) & 0xff),
            static_cast<std::uint8_t>((color >> 16) & 0xff), 0};
}

} // namespace

// Draws one bone as a four-sided outline with squares at its joints. The list must be in line mode
// on entry and is left so on return.
void DrawBone(Bone& bone, DisplayList& list, std::uint32_t flags) {
    const BoneCache* definition = bone.definition;
    if (!definition || !list.renderInfo)
        return;
    const RenderInfo& view = *list.renderInfo;
    const RenderHost& host = GetRenderHost();
    const bool bonesMode = view.viewMode.IsMode(kViewModeBones);
    const bool selected = (flags & kBoneDrawSelected) != 0;

    ColorBytes color;
    // Only bones mode uses the bone's own colour, and it shows hidden bones too; other modes skip
    // them.
    if (bonesMode) {
        color = BytesOf(definition->color);
    } else {
        if (definition->boneFlags & kBoneHidden)
            return;
        color = host.Scheme(SchemeColor::Objects);
    }
    if (flags & kBoneDrawErase)
        color = host.Scheme(SchemeColor::Background);
    if (selected && !bonesMode)
        color = host.Scheme(SchemeColor::Manipulators);
    const int size = std::max(0, host.ManipulatorSize());
    // Every point gets this one depth, so the bone's real distance from the eye plays no part in
    // the drawing.
    const float depth = view.depthUpperBound;

    Vec3 pivot, end;
    const bool hasPivot = WindowPointOf(bone, view, definition->pivot, depth, pivot);
    const bool hasEnd = WindowPointOf(bone, view, definition->end, depth, end);
    SetListColor(list, color);
    if (hasPivot && hasEnd) {
        const Vec3 d = end - pivot;
        // The outline is widest a fifth of the way along, by 6 percent of the length to each side.
        // From (0, 0) to (100, 0) the side corners are (20, -6) and (20, 6).
        const Vec3 middle = pivot + d * 0.2f;
        const Vec3 w = d * 0.06f;
        const Vec3 n(w.y, -w.x, 0);
        const Vec3 q1(middle.x + n.x, middle.y + n.y, depth);
        const Vec3 q2(middle.x - n.x, middle.y - n.y, depth);
        list.DrawLine(pivot, q1);
        list.DrawLine(q1, end);
        list.DrawLine(end, q2);
        list.DrawLine(q2, pivot);
    }

    Vec3 roll;
    bool hasRoll = false;
    // The roll handle is shown for a selected bone only. The colour set here stays in force for
    // the joint squares as well.
    if (selected) {
        SetListColor(list, host.Scheme(SchemeColor::Manipulators));
        hasRoll = WindowPointOf(bone, view, definition->rollHandle, depth, roll);
        if (hasPivot && hasRoll)
            list.DrawLine(pivot, roll);
    }

    list.BeginTriangles();
    if (hasRoll)
        DrawJointSquare(list, roll, size);
    if (hasPivot)
        DrawJointSquare(list, pivot, size);
    if (hasEnd)
        DrawJointSquare(list, end, size);
    // Back to line mode, because the next bone starts with its outline and DrawBoneTree does not
    // set the mode between bones.
    list.BeginLines();
}

// Visits siblings in a loop and children by recursion, drawing children before their parent. A
// selected bone marks its whole subtree as having a selected ancestor.
void RenderInfo::DrawBoneTree(DisplayList& list, Bone* first, bool ancestorSelected) {
    for (Bone* bone = first; bone; bone = bone->NextSiblingBone()) {
        const bool selected = bone->HasFlags(ObjectFlags::Selected);
        if (Bone* child = bone->FirstChildBone())
            DrawBoneTree(list, child, ancestorSelected || selected);
        // Must precede DrawBone, which projects through matrix5. Each bone uses its own matrix3,
        // so drawing children first does no harm.
        bone->matrix5 = MultiplyMatrix(worldToView, bone->matrix3);
        std::uint32_t flags = ancestorSelected ? kBoneDrawAncestorSelected : kBoneDrawPlain;
        if (selected)
            flags |= kBoneDrawSelected;
        DrawBone(*bone, list, flags);
        const int type = bone->GetTypeId();
        // Cameras and lights also draw themselves, into a list of their own that is executed at
        // once, before AfterDraw. If no context can be had, only this extra drawing is skipped.
        if (type == kTypeCamera || type == kTypeLight) {
            std::unique_ptr<TessellationContext> context(new (std::nothrow)
                                                             TessellationContext(*this));
            if (!context)
                continue;
            bone->Draw(*context, 1, RenderKind::kMoving);
            if (DisplayList* own = bone->GetDisplayList())
                own->Execute();
            bone->AfterDraw();
        }
    }
}

// Collects all the bones in one list and executes it after the walk. Without a driver or a list
// nothing is drawn.
void RenderInfo::DrawFigureBones(Figure& figure) {
    GADriver* driver = GetGADriver();
    std::unique_ptr<DisplayList> list(driver ? driver->NewDisplayList(this, 0) : nullptr);
    if (!list)
        return;
    list->BeginLines();
    DrawBoneTree(*list, figure.FirstChildBone(), false);
    list->End();
    list->Execute();
}
