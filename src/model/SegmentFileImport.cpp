// Importing the splines of the older version's segment files into a model. The whole file is
// read into splines of their own first; they join the model only when every point was read, so
// a file cut short or damaged leaves the model as it was.
#include "foundation/FileDialogs.h"
#include "foundation/FileStream.h"
#include "foundation/NumberText.h"
#include "foundation/StringMessages.h"
#include "images/OldRotoscopeBlock.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/SegmentCache.h"
#include "model/SegmentFile.h"
#include "model/SplineEditing.h"
#include "model/SplineReading.h"
#include "platform/ids/ModelStringIds.h"

#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr const char* kUnrecognizedFormat = "Unrecognized Segment Format.";

constexpr const char* kMagic = "SCUL";
constexpr std::int16_t kOldestVersion = 1;
constexpr std::int16_t kNewestVersion = 5;
// Versions before this one store z with the opposite sign.
constexpr std::int16_t kFirstVersionWithOwnZ = 3;
constexpr std::int16_t kFirstVersionWithMarkers = 4;
// The header's values after the version, which this version does not use.
constexpr int kUnusedHeaderValues = 5;
constexpr int kUnusedHeaderLines = 3;
constexpr int kMarkerGroups = 6;
// A bit of the older version's flags that means nothing here.
constexpr std::uint32_t kOldVersionOnlyFlag = 0x800;

// The least bytes that the data holds for each counted item: a spline's point count and its
// line feed; a point's first values, its position or stack identifier and its two bias lines,
// each at least one digit and a separator; a marker's two numbers with their separators.
constexpr std::int64_t kLeastSplineBytes = 2;
constexpr std::int64_t kLeastPointBytes = 10;
constexpr std::int64_t kLeastMarkerBytes = 4;

enum class ReadResult { Read, Failed, UnknownVersion };

// Reads a whole segment file into splines that belong to no list of the model yet.
class SegmentFileReader {
public:
    SegmentFileReader(FigureCache& model, VeskStream& stream)
        : model_(model), stream_(stream), counterOnEntry_(model.controlPointCounter),
          greatest_(GetGreatestCPID(model.splines)) {}
    // Splines not taken go, and the model's point counter is put back.
    ~SegmentFileReader();

    ReadResult Read();
    // The splines read, last read first, with their stacks linked; the caller owns them.
    ListNode* TakeSplines();
    // The greatest identifier given to a point read.
    std::uint32_t GreatestGiven() const { return greatestGiven_; }

private:
    // True when the failed flag was set; it is cleared either way.
    bool TakeFailed();
    bool ReadHeader(ReadResult& refusal);
    bool ReadSpline(std::int32_t count);
    bool ReadPoint(ListNode* node, ControlPoint*& previous);
    bool GiveCPID(ControlPoint* point, const PointLine& values);
    bool ReadStackOrPosition(ControlPoint* point, bool attached);
    bool LinkStacks();

    FigureCache& model_;
    VeskStream& stream_;
    const std::uint32_t counterOnEntry_;
    // The model's greatest identifier before the import; the file's identifiers count on
    // from it.
    const std::uint32_t greatest_;
    std::uint32_t greatestGiven_ = 0;
    std::int16_t version_ = 0;
    std::uint32_t pointsRead_ = 0;
    Vec3 lastPosition_{0, 0, 0};
    ListNode* splines_ = nullptr;
    PendingStackLinks pendingStackLinks_;
};

SegmentFileReader::~SegmentFileReader() {
    if (!splines_)
        return;
    DeleteSplineList(splines_);
    model_.controlPointCounter = counterOnEntry_;
}

ListNode* SegmentFileReader::TakeSplines() {
    ListNode* taken = splines_;
    splines_ = nullptr;
    return taken;
}

bool SegmentFileReader::TakeFailed() {
    const bool failed = stream_.IsFailed();
    stream_.ClearFailed();
    return failed;
}

ReadResult SegmentFileReader::Read() {
    ReadResult refusal = ReadResult::Failed;
    if (!ReadHeader(refusal))
        return refusal;
    String line;
    for (int i = 0; i < kUnusedHeaderLines; ++i) {
        if (!stream_.ReadLine(line))
            return ReadResult::Failed;
    }
    if (version_ >= kFirstVersionWithMarkers) {
        // Either block cut short leaves the failed flag for the spline count's test.
        ReadSegmentMarkers(stream_);
        ReadOldRotoscopeBlock(stream_);
    }
    std::int16_t splineCount = 0;
    stream_.ReadShort(splineCount);
    if (TakeFailed() || !stream_.CountFits(splineCount, kLeastSplineBytes))
        return ReadResult::Failed;
    for (std::int32_t i = 0; i < splineCount; ++i) {
        std::int16_t pointCount = 0;
        stream_.ReadShort(pointCount);
        if (TakeFailed() || !ReadSpline(pointCount))
            return ReadResult::Failed;
    }
    return LinkStacks() ? ReadResult::Read : ReadResult::Failed;
}

bool SegmentFileReader::ReadHeader(ReadResult& refusal) {
    String magic;
    if (!stream_.ReadWord(magic) || std::strncmp(magic.CStr(), kMagic, 4) != 0)
        return false;
    stream_.ReadShort(version_);
    for (int i = 0; i < kUnusedHeaderValues; ++i) {
        std::int16_t unused = 0;
        stream_.ReadShort(unused);
    }
    if (TakeFailed())
        return false;
    if (version_ < kOldestVersion || version_ > kNewestVersion) {
        refusal = ReadResult::UnknownVersion;
        return false;
    }
    return true;
}

bool SegmentFileReader::ReadSpline(std::int32_t count) {
    if (!stream_.CountFits(count, kLeastPointBytes))
        return false;
    if (count == 0)
        return true;
    ListNode* node = new ListNode;
    if (!node)
        return false;
    node->next = splines_;
    splines_ = node;
    ControlPoint* previous = nullptr;
    for (std::int32_t i = 0; i < count; ++i) {
        // Points after the loop-closing one would be out of every walk of the spline.
        if (previous && (previous->flags & CP_LOOP_END))
            return false;
        if (!ReadPoint(node, previous))
            return false;
    }
    return true;
}

bool SegmentFileReader::ReadPoint(ListNode* node, ControlPoint*& previous) {
    PointLine values;
    if (version_ == 1) {
        std::int16_t unused = 0;
        stream_.ReadLong(values.flags).ReadShort(unused).ReadShort(values.attached);
        if (TakeFailed())
            return false;
    } else if (!ReadPointLine(stream_, values)) {
        return false;
    }
    ControlPoint* point = new ControlPoint(model_);
    if (!point)
        return false;
    point->flags = static_cast<std::uint32_t>(values.flags) & ~kOldVersionOnlyFlag;
    AppendReadPoint(node, previous, point);
    previous = point;
    ++pointsRead_;
    if (!GiveCPID(point, values) || !ReadStackOrPosition(point, values.attached != 0))
        return false;
    point->flags &= ~CP_HOOK;
    return ReadBiasLine(stream_, point->bias1) && ReadBiasLine(stream_, point->bias2);
}

// The file's identifiers count on from the model's greatest. Version 1 stores none: its points
// are numbered in file order, which is also what its stack identifiers are taken to count.
bool SegmentFileReader::GiveCPID(ControlPoint* point, const PointLine& values) {
    const std::int64_t fromFile = version_ == 1 ? pointsRead_ : values.cpid;
    const std::int64_t cpid = fromFile + greatest_;
    // An identifier of 0, or one beyond 32 bits, would share its number with another point.
    if (fromFile <= 0 || cpid > std::numeric_limits<std::uint32_t>::max())
        return false;
    point->cpid = static_cast<std::uint32_t>(cpid);
    if (point->cpid > greatestGiven_)
        greatestGiven_ = point->cpid;
    return true;
}

bool SegmentFileReader::ReadStackOrPosition(ControlPoint* point, bool attached) {
    if (attached) {
        std::int32_t below = 0;
        stream_.ReadLong(below);
        if (TakeFailed())
            return false;
        const std::int64_t cpid = std::int64_t(below) + greatest_;
        // One that names no point of the file leaves the point heading its own stack.
        if (below > 0 && cpid <= std::numeric_limits<std::uint32_t>::max())
            pendingStackLinks_.push_back({point, static_cast<std::uint32_t>(cpid)});
        point->position = lastPosition_;
        return true;
    }
    Vec3 position;
    stream_.ReadVec3(position);
    if (TakeFailed())
        return false;
    if (version_ < kFirstVersionWithOwnZ)
        position.z = -position.z;
    point->position = lastPosition_ = position;
    point->positionOwner = point;
    return true;
}

// Stacks are linked among the file's own points: their identifiers all lie above the model's.
bool SegmentFileReader::LinkStacks() {
    CPIndex index;
    index.Build(splines_);
    // Two points of one number would leave every reference to it ambiguous.
    if (index.HasDuplicates())
        return false;
    LinkPendingStacks(pendingStackLinks_, index);
    RebuildStacks(splines_);
    return true;
}

// A model's import target that was moved to another model or out of the skeleton is no
// longer one.
bool IsSegmentOfModel(FigureCache& model, const SegmentCache* segment) {
    bool found = false;
    ForEachBoneCache(model.GetFirstChildCache(),
                     [&](BoneCache* cache) { found = found || cache == segment; });
    return found;
}

} // namespace

int ReadSegmentMarkers(VeskStream& stream) {
    String line;
    if (!stream.ReadLine(line))
        return 0;
    if (line.Equals("NOMARKERS"))
        return 1;
    for (int group = 0; group < kMarkerGroups; ++group) {
        std::int16_t count = 0;
        if (group == 0) {
            count = static_cast<std::int16_t>(ParseDecimalInteger(line.CStr()));
        } else {
            stream.ReadShort(count);
            if (stream.IsFailed())
                return 0;
        }
        if (count > 0 && !stream.CountFits(count, kLeastMarkerBytes))
            return 0;
        for (std::int16_t i = 0; i < count; ++i) {
            std::uint8_t marker = 0;
            float value = 0;
            stream.ReadUChar(marker).ReadFloat(value);
            if (stream.IsFailed())
                return 0;
        }
    }
    return 1;
}

int FigureCache::ImportSegmentFile(ListNode** selection) {
    String path;
    String extension("seg");
    if (!RunFileDialogById(kStringImportSegment, kStringSegmentFilter, path, extension,
                           String("SEG")))
        return 0;
    FileStream file;
    if (!file.Open(path, VeskStream::kRead))
        return 0;
    SegmentFileReader reader(*this, file);
    switch (reader.Read()) {
    case ReadResult::Read:
        break;
    case ReadResult::UnknownVersion:
        ShowMessage(kUnrecognizedFormat, kMessageInformation);
        return 0;
    case ReadResult::Failed:
        return 0;
    }

    ListNode* added = reader.TakeSplines();
    // A file without points adds nothing, and the model stays as it was.
    if (!added)
        return 1;
    if (!importTarget || !IsSegmentOfModel(*this, importTarget))
        importTarget = FindOrAddFirstSegment();
    ListNode* firstOld = splines;
    ListNode* last = added;
    while (last->next)
        last = last->next;
    last->next = splines;
    splines = added;
    // The new splines go in front: undo records that name splines by place would name others.
    FreeUndoList();
    for (ListNode* node = added; node != firstOld; node = node->next) {
        ForEachSplinePoint(node->item, [&](ControlPoint* point) {
            if (selection)
                AddCPToList(*selection, point, true);
            if (importTarget)
                importTarget->AssignCP(point);
        });
    }
    if (reader.GreatestGiven() > greatestCPID)
        greatestCPID = reader.GreatestGiven();
    modelFlags |= kModelPatchesStale;
    return 1;
}
