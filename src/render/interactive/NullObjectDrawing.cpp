// A placed null object in the views: three axes through its origin, each half towards the
// negative side in the "Objects" colour and towards the positive side in its axis colour, all
// halfway to the background unless the object is current; never in a final render or a
// camera's picture.
#include "choreography/NullObject.h"
#include "display/DisplayList.h"
#include "display/DriverSeam.h"
#include "display/GADriver.h"
#include "render/RenderHost.h"
#include "render/RenderInfo.h"
#include "render/TessellationContext.h"
#include "render/interactive/BoneDrawing.h"
#include "render/interactive/ObjectGlyphs.h"

namespace {

constexpr float kNullAxisLength = 10;

} // namespace

NullObject::~NullObject() {
    AfterDraw();
}

int NullObject::Draw(TessellationContext& context, int /*drawFlag*/, RenderKind /*kind*/) {
    RenderInfo& view = context.renderInfo;
    const Matrix34 frame = GlyphFrameOf(*this);
    if (view.HasFlag(kRenderFinal) || view.IsCameraPicture())
        return 0;
    delete glyphList;
    GADriver* driver = GetGADriver();
    glyphList = driver ? driver->NewDisplayList(&view, 0) : nullptr;
    if (!glyphList)
        return 1;
    DisplayList& list = *glyphList;
    view.viewTransform = &frame;
    list.BeginLines();

    const bool current = (scriptFlags & kScriptCurrent) != 0;
    const RenderHost& host = GetRenderHost();
    auto setColor = [&](GAObjectRef& color, SchemeColor item) {
        const ColorBytes bytes = host.Scheme(item);
        color.SetColorBytes((current ? bytes : HalfwayToBackground(bytes)).data());
    };
    GAObjectRef objects;
    GAObjectRef axes[3];
    setColor(objects, SchemeColor::Objects);
    setColor(axes[0], SchemeColor::XAxis);
    setColor(axes[1], SchemeColor::YAxis);
    setColor(axes[2], SchemeColor::ZAxis);
    for (int axis = 0; axis < 3; ++axis) {
        Vec3 toward(0, 0, 0);
        (axis == 0 ? toward.x : axis == 1 ? toward.y : toward.z) = kNullAxisLength;
        list.DrawWorldLineColored(toward * -1.0f, Vec3(0, 0, 0), &objects);
        list.DrawWorldLineColored(Vec3(0, 0, 0), toward, &axes[axis]);
    }
    if (view.ShowBones() && current)
        DrawBone(*this, list, kBoneDrawPlain);
    list.End();
    view.viewTransform = &matrix5;
    return 0;
}

DisplayList* NullObject::GetDisplayList() const {
    return glyphList;
}

void NullObject::AfterDraw() {
    delete glyphList;
    glyphList = nullptr;
}
