// The spline block of a model's section: every spline with its control points, their flags,
// identifiers, positions or stack links and tangent biases; and, once it is read, the stacks
// rebuilt and the control-point index that the later blocks resolve identifiers with.
#include "model/CPIndex.h"
#include "model/ControlPointBlock.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/ModelFile.h"
#include "model/SplineEditing.h"
#include "model/SplineReading.h"

#include "foundation/KeywordIds.h"
#include <algorithm>
#include <new>
#include <vector>

namespace {

constexpr std::int32_t kLabelSplines = 213;
constexpr std::int32_t kLabelCPs = 214;
constexpr std::int32_t kSplineBlockVersion = 1;

// What a file keeps of a point's flags: not whether it is hidden or listed, nor its tangent,
// screen and modifier caches. Bit 31 goes into the file as the sign.
constexpr std::uint32_t kStoredFlags = 0xFF863F9F;

// The least bytes of a file that a spline ("CPs=0" and a line feed) and a point (its four
// lines "0 0 0", "0", "0" and "0", each with a line feed) take. Counts are checked with them
// before anything is read.
constexpr std::int64_t kLeastBlockSplineBytes = 6;
constexpr std::int64_t kLeastBlockPointBytes = 12;

void WriteBias(VeskStream& stream, const Vec3& bias) {
    if (bias.x == 0 && bias.y == 0 && bias.z == 1)
        stream.WriteInt(0);
    else
        stream.WriteVec3(bias);
    stream.WriteNewline();
}

void WritePoint(VeskStream& stream, ControlPoint* point) {
    stream.WriteLong(static_cast<std::int32_t>(point->flags & kStoredFlags))
        .WriteSpace()
        .WriteInt(point->stackPrev ? 1 : 0)
        .WriteSpace()
        .WriteULong(point->cpid);
    if (HookControlPoint* hook = AsHook(point)) {
        hook->hookParameter = SnapHookParameter(hook->hookParameter);
        stream.WriteSpace().WriteFloat(hook->hookParameter);
    }
    stream.WriteNewline();
    if (point->stackPrev)
        stream.WriteULong(point->stackPrev->cpid);
    else
        stream.WriteVec3(point->position);
    stream.WriteNewline();
    WriteBias(stream, point->bias1);
    WriteBias(stream, point->bias2);
}

// Reads one spline block into a model. Every step that finds the file holding what no model
// file holds marks the model damaged and stops reading; what was linked until then stays. Data
// that ends inside the block is a file cut short, not damage: the points read whole are kept.
class SplineBlockReader {
public:
    SplineBlockReader(FigureCache& model, VeskStream& stream) : model_(model), stream_(stream) {}

    int Read();

private:
    // Room for as many links as the points expected, no more than the data left can hold, so
    // that the table seldom moves and passes through no memory of smaller sizes: only the
    // pages that the links fill are touched.
    void ReserveLinks(std::size_t expected);
    // The count that follows the version, or false when no spline is to be read.
    bool ReadSplineCount(std::int32_t& count);
    // False (the model marked damaged) when the count is not one the data left can hold. A
    // block whose closing header the end of the data cut off keeps the count that the data can
    // still hold.
    bool CheckCount(std::int32_t& count, std::int64_t leastBytes);
    bool Stop();
    // A value that could not be read: Stop, unless the data has ended.
    bool StopUnlessCut();
    // StopUnlessCut inside the points of the spline `node`, which is dropped when it has none.
    bool StopInSpline(ListNode* node);
    // One spline of `count` points, with `splinesLeft` splines to read, this one included.
    bool ReadSpline(std::int32_t count, std::int32_t splinesLeft);
    ControlPoint* NewPoint(const PointLine& values);

    FigureCache& model_;
    VeskStream& stream_;
    // The labels of the counts, whose names are not looked at.
    Label label_;
    std::uint32_t counter_ = 1;
    std::uint32_t greatest_ = 0;
    // The greatest identifier given to a point read.
    std::uint32_t greatestMade_ = 0;
    Vec3 lastPosition_{0, 0, 0};
    // The points read as attached, with the identifier of the point below them. Let go with
    // the reader, so that during a load what is built after the block takes its pages.
    PendingStackLinks pendingStackLinks_;
    // Where the points read are made, a spline's points in one block.
    ControlPointBlock pointBlocks_;
    bool linksReserved_ = false;
};

int SplineBlockReader::Read() {
    greatest_ = GetGreatestCPID(model_.splines);
    std::int32_t splineCount = 0;
    if (ReadSplineCount(splineCount)) {
        for (std::int32_t i = 0; i < splineCount; ++i) {
            std::int32_t pointCount = 0;
            stream_.ReadLabel(label_).ReadInt(pointCount);
            if (stream_.IsFailed() ? !StopUnlessCut() : !ReadSpline(pointCount, splineCount - i))
                break;
        }
    }
    stream_.ClearFailed();

    model_.cpIndex = std::make_unique<CPIndex>();
    model_.cpIndex->Build(model_, counter_ - 1, std::max(greatest_, greatestMade_));
    if (!LinkPendingStacks(pendingStackLinks_, *model_.cpIndex))
        MarkModelDamaged(&model_);
    RebuildStacks(model_.splines);
    return 1;
}

void SplineBlockReader::ReserveLinks(std::size_t expected) {
    const std::int64_t most = stream_.BytesLeft() / kLeastBlockPointBytes;
    if (most <= 0 || static_cast<std::uint64_t>(most) > pendingStackLinks_.max_size())
        return;
    try {
        pendingStackLinks_.reserve(std::min(expected, static_cast<std::size_t>(most)));
    } catch (const std::bad_alloc&) {
        // The table grows as links come instead.
    }
}

bool SplineBlockReader::ReadSplineCount(std::int32_t& count) {
    stream_.ReadLabel(label_).ReadInt(count);
    // A block without a version starts with the spline count; a newer block is passed over.
    if (!stream_.IsFailed() && label_.id == kLabelVersion) {
        if (count > kSplineBlockVersion) {
            stream_.SeekKeyword(kHeaderEndMesh);
            return false;
        }
        stream_.ReadLabel(label_).ReadInt(count);
    }
    if (stream_.IsFailed())
        return StopUnlessCut();
    return CheckCount(count, kLeastBlockSplineBytes);
}

bool SplineBlockReader::CheckCount(std::int32_t& count, std::int64_t leastBytes) {
    if (stream_.CountFits(count, leastBytes))
        return true;
    if (count < 0 || !stream_.NoHeaderLeft())
        return Stop();
    count = static_cast<std::int32_t>(stream_.BytesLeft() / leastBytes);
    return true;
}

bool SplineBlockReader::Stop() {
    MarkModelDamaged(&model_);
    return false;
}

bool SplineBlockReader::StopUnlessCut() {
    return stream_.BytesLeft() > 0 ? Stop() : false;
}

bool SplineBlockReader::StopInSpline(ListNode* node) {
    if (!node->item) {
        model_.splines = node->next;
        delete node;
    }
    return StopUnlessCut();
}

bool SplineBlockReader::ReadSpline(std::int32_t count, std::int32_t splinesLeft) {
    if (!CheckCount(count, kLeastBlockPointBytes))
        return false;
    if (count == 0)
        return true;
    ListNode* node = new ListNode;
    if (!node)
        return Stop();
    node->next = model_.splines;
    model_.splines = node;
    // Splines of a model tend to be alike: the rest are taken to be as long as this one.
    const std::size_t expected =
        static_cast<std::size_t>(count) * static_cast<std::size_t>(splinesLeft);
    if (!linksReserved_) {
        ReserveLinks(expected);
        linksReserved_ = true;
    }
    pointBlocks_.Reserve(static_cast<std::size_t>(count), expected);

    ControlPoint* previous = nullptr;
    for (std::int32_t i = 0; i < count; ++i) {
        // Points after the loop-closing one would be out of every walk of the spline.
        if (previous && (previous->flags & CP_LOOP_END))
            return Stop();
        // The point is made once all its lines are read: the end of the data inside them
        // leaves no half-read point on the spline.
        PointLine values;
        if (!ReadPointLine(stream_, values))
            return StopInSpline(node);
        std::int32_t below = 0;
        Vec3 position{0, 0, 0};
        if (values.attached != 0)
            stream_.ReadLong(below);
        else
            stream_.ReadVec3(position);
        Vec3 bias1{0, 0, 0};
        Vec3 bias2{0, 0, 0};
        if (stream_.IsFailed() || !ReadBiasLine(stream_, bias1) || !ReadBiasLine(stream_, bias2))
            return StopInSpline(node);
        ControlPoint* point = NewPoint(values);
        if (!point)
            return Stop();
        std::uint32_t fileCPID = static_cast<std::uint32_t>(values.cpid);
        point->cpid = fileCPID != 0 && greatest_ == 0 ? fileCPID : counter_ + greatest_;
        greatestMade_ = std::max(greatestMade_, point->cpid);
        point->flags = static_cast<std::uint32_t>(values.flags);
        point->bias1 = bias1;
        point->bias2 = bias2;
        AppendReadPoint(node, previous, point);
        previous = point;
        if (values.attached != 0) {
            pendingStackLinks_.push_back({point, static_cast<std::uint32_t>(below)});
            // Until its stack gives it the head's, an attached point has the position read
            // last: one that names no point keeps it.
            point->position = lastPosition_;
        } else {
            point->position = position;
            lastPosition_ = position;
        }
        ++counter_;
    }
    return true;
}

ControlPoint* SplineBlockReader::NewPoint(const PointLine& values) {
    if (!(static_cast<std::uint32_t>(values.flags) & CP_HOOK))
        return new ControlPoint(model_);
    HookControlPoint* hook = new HookControlPoint;
    if (hook && values.hasFourth)
        hook->hookParameter = values.fourth;
    return hook;
}

} // namespace

void WriteSplineBlock(FigureCache& model, VeskStream& stream) {
    stream.WriteHeader(Header(kHeaderMesh)).WriteNewline();
    stream.WriteLabel(Label(kLabelVersion)).WriteInt(kSplineBlockVersion).WriteNewline();
    std::int32_t splineCount = 0;
    for (ListNode* node = model.splines; node; node = node->next)
        ++splineCount;
    stream.WriteLabel(Label(kLabelSplines)).WriteInt(splineCount).WriteNewline();
    for (ListNode* node = model.splines; node; node = node->next) {
        std::int32_t pointCount = 0;
        ForEachSplinePoint(node->item, [&](ControlPoint*) { ++pointCount; });
        stream.WriteLabel(Label(kLabelCPs)).WriteInt(pointCount).WriteLineEnd();
        ForEachSplinePoint(node->item, [&](ControlPoint* point) { WritePoint(stream, point); });
    }
    stream.WriteHeader(Header(kHeaderEndMesh)).WriteNewline();
}

int ReadSplineBlock(FigureCache& model, VeskStream& stream) {
    return SplineBlockReader(model, stream).Read();
}
