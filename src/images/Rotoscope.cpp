// Rotoscopes: the ROTOSCOPE section, the import command and how an owner counts as a camera.
#include "images/Rotoscope.h"

#include "foundation/MemoryStream.h"
#include "images/ImageBuffer.h"
#include "images/ImageSettings.h"
#include "platform/WaitCursor.h"

#include "foundation/KeywordIds.h"
#include "platform/ids/ImageStringIds.h"
#include "platform/ids/StringIds.h"
#include <utility>

namespace {

using ViewRequest = WorkspaceHost::ViewRequest;

// Written last by Save and answered with kParseEnd by ParseArg.
constexpr std::int32_t kHeaderEndRotoscope = 701;
constexpr std::int32_t kLabelView = 14;
constexpr std::int32_t kLabelVisible = 15;
constexpr std::int32_t kLabelPickable = 25;
constexpr std::int32_t kLabelFrontProjectionMap = 703;

constexpr PropertyPageEntry kRotoscopePages[] = {
    {kStringGeneral, 209, 0}, {kStringPosition, 1547, 0}, {kStringSequence, 203, 0}};

// Null until a query is installed; GetCameraLens then answers false for any owner.
CameraLensQuery cameraLensQuery = nullptr;

struct FlagLabel {
    std::int32_t label;
    std::uint32_t bit;
};
// Save and ParseArg both walk this table, so a flag added here is written and read without further
// code. The order of the rows is the order of the lines in the file.
constexpr FlagLabel kFlagLabels[] = {{kLabelVisible, kRotoscopeVisible},
                                     {kLabelPickable, kRotoscopePickable},
                                     {kLabelFrontProjectionMap, kRotoscopeFrontProjection}};

} // namespace

CameraLensQuery InstallCameraLensQuery(CameraLensQuery query) {
    // Hands back the previous query, so the caller can put it back later.
    return std::exchange(cameraLensQuery, query);
}

bool GetCameraLens(const VeskObject& owner, CameraLens& lens) {
    // Without a query the lens is left untouched, so callers should use it only after a true
    // answer.
    return cameraLensQuery && cameraLensQuery(owner, lens);
}

void Rotoscope::Select() {
    WaitCursor waitCursor;
    Refresh(nullptr);
    WorkspaceHost& workspace = Host().Workspace();
    // The requests go out in the order listed: dirty rectangles are reset before the selection and
    // manipulators change, and rendering is asked for last so that it follows those changes.
    for (ViewRequest request : {ViewRequest::ResetDirtyRectsFirstEmpty, ViewRequest::SelectInViews,
                                ViewRequest::UpdateManipulators, ViewRequest::RenderDirty})
        workspace.RequestViewsOfObject(*this, request);
}

void Rotoscope::Deselect() {
    // The views let go before the refresh, the reverse of Select, which refreshes first.
    Host().Workspace().RequestViewsOfObject(*this, ViewRequest::ReleaseInViews);
    Refresh(nullptr);
}

const PropertyPageEntry* Rotoscope::GetPropertyPages() const {
    return kRotoscopePages;
}

CVeskDoc* Rotoscope::OpenDocument() {
    OpenImageMapFile(*this);
    return nullptr;
}

bool Rotoscope::Save(VeskStream& stream) {
    stream.WriteHeader(Header(kHeaderRotoscope)).WriteNewline();
    // The name has to precede the image settings: reading it loads the image, and ParseArg passes
    // settings on only when there is one.
    stream.WriteLabel(Label(kLabelName)).WriteString(GetName().ToReference()).WriteNewline();
    if (image)
        WriteImageSettings(*image, stream);
    stream.WriteLabel(Label(kLabelView)).WriteShort(viewKind).WriteNewline();
    WriteCornersLine(stream, cornerA, cornerB);
    for (const FlagLabel& flag : kFlagLabels)
        stream.WriteLabel(Label(flag.label)).WriteBool(rotoscopeFlags & flag.bit).WriteLineEnd();
    WriteSequenceLine(stream, sequence);
    bool saved = VeskObject::Save(stream);
    stream.WriteHeader(Header(kHeaderEndRotoscope)).WriteLineEnd();
    return saved;
}

int Rotoscope::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    if (image && ParseImageSettings(*image, line, id) == 0)
        return kParseTaken;
    // Changes just the bit of the matching row, setting it for true and clearing it for false; the
    // other flags keep their values. Labels not in the table go on to the switch.
    for (const FlagLabel& flag : kFlagLabels) {
        if (id != flag.label)
            continue;
        bool set = false;
        line.ReadBool(set);
        rotoscopeFlags = set ? rotoscopeFlags | flag.bit : rotoscopeFlags & ~flag.bit;
        return kParseTaken;
    }
    switch (id) {
    case kLabelName: {
        String written;
        line.ReadLine(written);
        const String name = MapImagePath(written);
        SetName(name);
        // The sequence is handed to the loader along with the name. The image may be dereferenced
        // only when the result is kParseTaken; other results are returned as they are.
        int result = LoadImageMapFile(name, sequence, image);
        if (result == kParseTaken)
            TakeImageFoundElsewhere(*this, *image);
        return result;
    }
    case kLabelView:
        line.ReadShort(viewKind);
        return kParseTaken;
    case kLabelPosition:
        ReadCornersLine(line, cornerA, cornerB);
        return kParseTaken;
    case kLabelImageSequence:
        ReadSequenceLine(line, sequence);
        return kParseTaken;
    case kHeaderEndRotoscope:
        return kParseEnd;
    default:
        // Any base class answer but kParseTaken becomes kParseNotTaken, so a base class result
        // cannot end this section.
        return VeskObject::ParseArg(stream, line, id) == kParseTaken ? kParseTaken : kParseNotTaken;
    }
}

Rotoscope* AddRotoscopeImage(VeskObject& owner, const String& path) {
    std::unique_ptr<Rotoscope> made = NewImportedMap<Rotoscope>(path);
    if (!made)
        return nullptr;
    // From here no smart pointer holds the rotoscope; it is handed to the owner by
    // InsertChildByType below, and the caller gets a plain pointer to it.
    Rotoscope* rotoscope = made.release();
    CameraLens lens;
    // The owner counts as a camera by its type or by the installed query's answer. A type match
    // skips the query, so lens may be unfilled; only the yes or no is used here. A camera's
    // rotoscope gets corners (0, 0) and (1, 1), whatever the image's size.
    if (owner.GetTypeId() == kTypeCameraOwner || GetCameraLens(owner, lens)) {
        rotoscope->cornerA.x = 0;
        rotoscope->cornerA.y = 0;
        rotoscope->cornerB.x = 1;
        rotoscope->cornerB.y = 1;
    } else {
        // For other owners the corners are derived from the image's width and height.
        ImportCorners(rotoscope->image->width, rotoscope->image->height, rotoscope->cornerA,
                      rotoscope->cornerB);
    }
    // Covers all frames of the image: 12 frames give an end of 12.
    rotoscope->sequence.end = rotoscope->image->frameCount;
    rotoscope->SetModified();
    owner.InsertChildByType(rotoscope);
    rotoscope->AddToProjectTree(true);
    WorkspaceHost& workspace = Host().Workspace();
    // Asked for after the insertion, so the documents are looked up for a rotoscope that already
    // has its place under the owner.
    workspace.RedrawViews(workspace.DocumentsShowing(*rotoscope));
    return rotoscope;
}
