// Paths: the "PATH" section, the spline a path names, and whether its points are placed or
// moving in the current update.
#include "model/Path.h"
#include "model/TargetLifetimes.h"

#include "foundation/KeywordIds.h"
#include "foundation/MemoryStream.h"
#include "foundation/VeskStream.h"
#include "model/Bone.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/SegmentCache.h"
#include "platform/PropertyDialog.h"
#include "platform/ids/ModelStringIds.h"
#include "platform/ids/StringIds.h"

#include <string>

namespace {

// Ties a path object to a spline of its parent model through a plain pointer to the spline's first
// point. The file stores that point's identifier, and reading turns it back into the pointer by
// searching the parent's splines. Because the pointer is not owned, code that removes or replaces
// a first point has to call the functions here that update the paths. Length and position queries
// are passed on to the arc length functions, while the two state queries look at the bones that
// move the spline's points.
constexpr std::int32_t kHeaderEndPath = 1672;
constexpr std::int32_t kLabelSliceCPID = 1673;

constexpr int kDialogPathGeneral = 249;
constexpr int kMenuPath = 249;
constexpr int kPathTreeImage = 40;
constexpr int kControlPathCPID = 1066;

constexpr PropertyPageEntry kPathPages[] = {{kStringGeneral, kDialogPathGeneral, 0}};

// The bone that moves the point in the current update, or null.
const Bone* BoneOf(const ControlPoint* point) {
    return point->segment ? point->segment->boundInstance : nullptr;
}

} // namespace

Path::~Path() {
    CountTargetDeletion();
}

int Path::GetPropertyTitleId() const {
    return kStringPathProperties;
}

const PropertyPageEntry* Path::GetPropertyPages() const {
    return kPathPages;
}

int Path::GetTreeImage() const {
    return kPathTreeImage;
}

int Path::GetContextMenuId() const {
    return kMenuPath;
}

void Path::FillPropertyPanel(int dialogId) {
    PropertyDialogHost& panel = GetPropertyDialog();
    const int shown = panel.ShownPageId();
    // A dialog id of -1 stands for whichever page is shown; any other id must be that of the shown
    // page.
    if ((dialogId != -1 && dialogId != shown) || shown != kDialogPathGeneral)
        return;
    panel.SetItemText(kControlPathCPID, spline ? std::to_string(spline->cpid) : std::string());
    panel.RepaintNow();
}

bool Path::Save(VeskStream& stream) {
    stream.WriteHeader(Header(kHeaderPath)).WriteNewline();
    stream.WriteLabel(Label(kLabelName)).WriteString(GetName()).WriteLineEnd();
    stream.WriteLabel(Label(kLabelSliceCPID)).WriteULong(spline ? spline->cpid : 0).WriteNewline();
    VeskObject::Save(stream);
    stream.WriteHeader(Header(kHeaderEndPath)).WriteNewline();
    return true;
}

int Path::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    switch (id) {
    case kHeaderEndPath:
        return kParseEnd;
    case kLabelSliceCPID: {
        std::int32_t cpid = 0;
        line.ReadLong(cpid);
        // The search runs as soon as the line is read, so the path must already hang under its
        // model and the model's splines must be there. A parent of another type becomes null in
        // the cast and leaves the path without a spline.
        spline = FindSplineByFirstCPID(dynamic_cast<FigureCache*>(GetParent()),
                                       static_cast<std::uint32_t>(cpid));
        return kParseTaken;
    }
    default:
        // Only the section's own closing header ends the section: any base answer other than taken
        // is reported as not taken.
        return VeskObject::ParseArg(stream, line, id) == kParseTaken ? kParseTaken : kParseNotTaken;
    }
}

ControlPoint* FindSplineByFirstCPID(const FigureCache* model, std::uint32_t cpid) {
    if (!model)
        return nullptr;
    for (ListNode* node = model->splines; node; node = node->next) {
        // List nodes without a point are passed over, and of several splines with the same
        // identifier the first in the list wins.
        if (node->item && node->item->cpid == cpid)
            return node->item;
    }
    return nullptr;
}

void ForgetPathSpline(FigureCache& model, const ControlPoint* point) {
    ReplacePathSpline(model, point, nullptr);
}

void ReplacePathSpline(FigureCache& model, const ControlPoint* point, ControlPoint* replacement) {
    for (VeskObject* child = model.GetFirstChild(); child; child = child->GetNextSibling()) {
        Path* path = dynamic_cast<Path*>(child);
        // The points are compared by address and not read. Only direct children of the model are
        // visited.
        if (path && path->spline == point)
            path->spline = replacement;
    }
}

float Path::GetLength() {
    return spline ? PathLength(spline) : 0;
}

Vec3 Path::GetPointAt(float fraction, Vec3& position, Vec3& direction) {
    if (!spline) {
        position = Vec3(0, 0, 0);
        return position;
    }
    // A fraction of 0.25 on a spline 8 long asks for the distance 2. The spline is measured once
    // for its length and walked again for the point.
    PointAtDistance(spline, PathLength(spline) * fraction, position, direction);
    // The derivative points back toward the start of the spline, so it is turned round to face the
    // end.
    direction = -direction;
    return position;
}

bool Path::IsUsable() const {
    if (!spline)
        return false;
    bool settled = true;
    // The visit has no early way out, so the flag can only fall: one point without a segment or
    // bound instance, or with an unsettled one, decides the answer.
    ForEachSplinePoint(spline, [&](ControlPoint* point) {
        const Bone* bone = BoneOf(point);
        settled = settled && bone && (bone->state & kBoneStateSettled);
    });
    return settled;
}

bool Path::HasMarkedPoint() const {
    bool marked = false;
    if (spline) {
        ForEachSplinePoint(spline, [&](ControlPoint* point) {
            const Bone* bone = BoneOf(point);
            // A point that no bone moves is simply passed over here, whereas in IsUsable it makes
            // the answer false.
            marked = marked || (bone && (bone->state & kBoneStateMoving));
        });
    }
    return marked;
}
