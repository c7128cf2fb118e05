// The channel view's grid, curves and key markers.
#include "editors/ChannelCurveDrawing.h"

#include "animation/ChannelItem.h"
#include "display/D3DGABuffer.h"
#include "display/DisplayList.h"
#include "display/DriverSeam.h"
#include "display/GADriver.h"
#include "display/SchemeSizeSeam.h"
#include "display/SoftwareDevice.h"
#include "editors/ChannelLineComposer.h"
#include "render/RenderHost.h"
#include "render/RenderInfo.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_set>

namespace {

// Everything of the graph is drawn at one depth: the order of drawing decides what shows.
constexpr float kChannelDrawDepth = 1.0f;
// A repeating item is drawn again only while its key span is wider than this many pixels.
constexpr float kSmallestRepeatPeriod = 4.0f;
// The list draws markers up to this size as lines, one a column, which the composer takes;
// larger ones are filled squares set a little behind the lines.
constexpr int kLargestLineMarker = 2;

// Mixes the two colours byte by byte as a weighted mean, one part objects to backgroundParts of
// background, rounded down. With background 200 and objects 40, one part gives (200 + 40) / 2 =
// 120 and three parts give (600 + 40) / 4 = 160, closer to the background.
void BlendBytes(const ColorBytes& background, const ColorBytes& objects, int backgroundParts,
                GAObjectRef& out) {
    std::uint8_t bytes[4];
    const int parts = backgroundParts + 1;
    for (int channel = 0; channel < 4; ++channel)
        bytes[channel] = static_cast<std::uint8_t>(
            (backgroundParts * background[static_cast<std::size_t>(channel)] +
             objects[static_cast<std::size_t>(channel)]) /
            parts);
    out.SetColorBytes(bytes);
}

// Null when there is no driver or it makes no list; the callers that draw then draw nothing.
std::unique_ptr<DisplayList> NewChannelList(RenderInfo& context) {
    GADriver* driver = GetGADriver();
    return std::unique_ptr<DisplayList>(driver ? driver->NewDisplayList(&context, 0) : nullptr);
}

bool IsFinitePoint(float x, float y) {
    return std::isfinite(x) && std::isfinite(y);
}

// Brings the key's tangents up to date; its flattened samples stay when the tangents did not
// change, so that an unchanged curve is not flattened again at every draw.
void RefreshKeyTangents(ChannelKey& key) {
    // The tangents are worked out into locals, bias included, so that the stored ones can be
    // compared before UpdateTangents runs. A component that is no number compares unequal even to
    // itself and so leads to the update.
    Vec2 nextSide, previousSide;
    key.ComputeTangents(nextSide, previousSide);
    AdjustTangent(nextSide, key.tangentParameters[0], key.tangentParameters[1]);
    AdjustTangent(previousSide, key.tangentParameters[2], key.tangentParameters[3]);
    if (nextSide.x == key.nextTangent.x && nextSide.y == key.nextTangent.y &&
        previousSide.x == key.previousTangent.x && previousSide.y == key.previousTangent.y)
        return;
    key.UpdateTangents();
}

// The bits are compared in place of the numbers so that any change counts: 0 and -0 differ, while
// a value that is no number equals its own unchanged copy. memcpy reads them without breaking the
// aliasing rules.
std::uint32_t ChannelFloatBits(float number) {
    std::uint32_t bits;
    std::memcpy(&bits, &number, sizeof bits);
    return bits;
}

bool KeyStayedInPlace(const ChannelTangentMemory::KeyRecord& record, const ChannelKey& key) {
    return record.frame == ChannelFloatBits(key.frame) &&
           record.value == ChannelFloatBits(key.value);
}

bool KeyKeptBias(const ChannelTangentMemory::KeyRecord& record, const ChannelKey& key) {
    for (int index = 0; index < 4; ++index)
        if (record.parameters[index] != ChannelFloatBits(key.tangentParameters[index]))
            return false;
    // Only the Smooth flag takes part, so a change to another flag alone does not cause the
    // tangents to be worked out again.
    return record.smooth == (key.flags & KeyFlags::Smooth);
}

// Compared as numbers: tangents that are no number are worked out again, as before.
bool KeyKeptTangents(const ChannelTangentMemory::KeyRecord& record, const ChannelKey& key) {
    return record.nextTangent.x == key.nextTangent.x && record.nextTangent.y == key.nextTangent.y &&
           record.previousTangent.x == key.previousTangent.x &&
           record.previousTangent.y == key.previousTangent.y;
}

// Must run after RefreshKeyTangents: it stores the key's tangents as they are now, and
// KeyKeptTangents compares against them at the next draw.
void RememberKeyTangents(ChannelTangentMemory::KeyRecord& record, const ChannelKey& key) {
    record.key = &key;
    record.frame = ChannelFloatBits(key.frame);
    record.value = ChannelFloatBits(key.value);
    record.smooth = key.flags & KeyFlags::Smooth;
    for (int index = 0; index < 4; ++index)
        record.parameters[index] = ChannelFloatBits(key.tangentParameters[index]);
    record.nextTangent = key.nextTangent;
    record.previousTangent = key.previousTangent;
}

} // namespace

// Drops the records of items that are not in the list. The stored item pointers are only compared,
// not followed, so a record may name an item that no longer exists.
void ChannelTangentMemory::KeepOnly(const std::vector<ChannelItem*>& items) {
    // With more records than listed items, at least one must go, so the search is made only when
    // all of them could be listed.
    if (items_.size() <= items.size()) {
        bool allListed = true;
        for (const auto& entry : items_)
            allListed =
                allListed && std::find(items.begin(), items.end(), entry.first) != items.end();
        if (allListed)
            return;
    }
    std::unordered_map<const ChannelItem*, ItemRecords> kept;
    // An item listed twice finds its records already moved out the second time; emplace keeps the
    // first entry.
    for (ChannelItem* item : items)
        if (auto found = items_.find(item); found != items_.end())
            kept.emplace(item, std::move(found->second));
    items_ = std::move(kept);
}

// The graph's columns start one pixel left of ox: with ox 50 and width 400, left_ is 49 and right_
// is 449. The blended colours are made once here, half_ with equal parts of background and objects
// and quarter_ with three parts of background to one.
ChannelCurvePainter::ChannelCurvePainter(RenderInfo& context, const ChannelGraphArea& area,
                                         const ChannelItem* currentItem)
    : context_(context), area_(area), currentItem_(currentItem), left_(area.ox - 1),
      right_(area.ox - 1 + area.width), markerSize_(ControlPointMarkerSize()) {
    const RenderHost& host = GetRenderHost();
    const ColorBytes background = host.Scheme(SchemeColor::Background);
    const ColorBytes objects = host.Scheme(SchemeColor::Objects);
    background_.SetColorBytes(background.data());
    grid_.SetColorBytes(host.Scheme(SchemeColor::Grid).data());
    controlPoints_.SetColorBytes(host.Scheme(SchemeColor::ControlPoints).data());
    selected_.SetColorBytes(host.Scheme(SchemeColor::SelectedControlPoints).data());
    objects_.SetColorBytes(objects.data());
    BlendBytes(background, objects, 1, half_);
    BlendBytes(background, objects, 3, quarter_);
}

void ChannelCurvePainter::DrawGrid() {
    std::unique_ptr<DisplayList> list = NewChannelList(context_);
    if (!list)
        return;
    list->SetColor(&grid_);
    list->BeginLines();
    // Window rows grow downwards and oy is the lower edge: with oy 300 and height 200 the grid
    // lines run from row 300 up to row 100.
    const float top = static_cast<float>(area_.oy - area_.height);
    const float bottom = static_cast<float>(area_.oy);
    for (int x : GridFrameLines(context_, area_))
        list->DrawLine({static_cast<float>(x), bottom, kChannelDrawDepth},
                       {static_cast<float>(x), top, kChannelDrawDepth});
    for (int y : GridValueLines(context_, area_))
        list->DrawLine({static_cast<float>(right_), static_cast<float>(y), kChannelDrawDepth},
                       {static_cast<float>(left_), static_cast<float>(y), kChannelDrawDepth});
    list->End();
    list->Execute();
}

// The first colour is for the segment itself, the second for its repeats and for the line held
// after the last key. Erasing is tested first so that the current item is erased as well. The
// answer points into this painter, which must therefore outlive the lines that use it.
ChannelCurvePainter::Colours ChannelCurvePainter::SegmentColours(const ChannelItem* item,
                                                                 int flags) const {
    if (flags & kChannelDrawErase)
        return {&background_, &background_};
    if (item && item == currentItem_)
        return {&objects_, &half_};
    return {&half_, &quarter_};
}

// All four edges count as inside. A point that is no number fails every comparison and is outside.
bool ChannelCurvePainter::InsideClip(float x, float y) const {
    return x >= context_.clipLeft && x <= context_.clipRight && y >= context_.clipTop &&
           y <= context_.clipBottom;
}

void ChannelCurvePainter::Line(DisplayList* list, float x0, float y0, float x1, float y1,
                               const GAObjectRef& colour) {
    // A damaged key's point that is no number draws nothing; the rest is clipped by the list.
    if (!IsFinitePoint(x0, y0) || !IsFinitePoint(x1, y1))
        return;
    // While an item is being composed the list is null, so the composer has to be asked for first.
    if (composer_)
        composer_->AddLine(x0, y0, x1, y1, colour);
    else
        list->DrawLineColored({x0, y0, kChannelDrawDepth}, {x1, y1, kChannelDrawDepth}, &colour);
}

void ChannelCurvePainter::Mark(DisplayList* list, const Vec3& point, const GAObjectRef& colour) {
    if (composer_)
        composer_->AddMarker(point.x, point.y, markerSize_, colour);
    else
        list->DrawControlPointMarker(&point, &colour);
}

// Other sizes, negative ones included, are drawn through a display list. This also guarantees
// ComposeItem a marker size that is not negative when it works out how much to reserve.
bool ChannelCurvePainter::ComposesLines() const {
    return markerSize_ >= 0 && markerSize_ <= kLargestLineMarker;
}

// Composes the item's lines and draws the result; when composing does not succeed,
// DrawComposedItem goes back to drawing the item line by line.
void ChannelCurvePainter::DrawItem(ChannelItem& item, int flags) {
    if (!ComposesLines()) {
        DrawItemLines(item, flags);
        return;
    }
    ChannelLineComposer composer(context_, ListCapacity());
    const bool composed = ComposeItem(item, flags, composer, RecordsOf(item));
    DrawComposedItem(item, flags, composer, composed);
}

void ChannelCurvePainter::DrawItems(const std::vector<ChannelItem*>& items,
                                    const std::vector<int>& flags) {
    auto* buffer = dynamic_cast<D3DGABuffer*>(context_.renderBuffer);
    SoftwareDevice* device = buffer ? buffer->Device() : nullptr;
    // No more parts than items: 8 threads and 3 items make 3 parts. Without a software device
    // there is one part, and the items are drawn in turn below.
    const std::size_t parts =
        device ? std::min(static_cast<std::size_t>(device->ThreadCount()), items.size()) : 1;
    // An item's keys are written while it is composed: one listed twice is drawn in turn.
    const bool distinct =
        std::unordered_set<const ChannelItem*>(items.begin(), items.end()).size() == items.size();
    if (parts < 2 || !distinct || !ComposesLines()) {
        for (std::size_t index = 0; index < items.size(); ++index)
            DrawItem(*items[index], flags[index]);
        return;
    }
    // Items are composed on the drawing threads, each by a painter of its thread, whose colours
    // the composed lines name until they are drawn; the lists then run in the items' order.
    const int capacity = ListCapacity();
    std::vector<std::unique_ptr<ChannelCurvePainter>> painters;
    for (std::size_t part = 0; part < parts; ++part)
        painters.push_back(std::make_unique<ChannelCurvePainter>(context_, area_, currentItem_));
    std::vector<std::unique_ptr<ChannelLineComposer>> composers;
    for (std::size_t index = 0; index < items.size(); ++index)
        composers.push_back(std::make_unique<ChannelLineComposer>(context_, capacity));
    // Looked up on this thread, because the lookup may add to the map all items share. Each thread
    // then writes only the records of the item it has taken, and a map entry stays where it is
    // when others are added.
    std::vector<ChannelTangentMemory::ItemRecords*> records;
    for (ChannelItem* item : items)
        records.push_back(RecordsOf(*item));
    // One char per item, not bool: vector<bool> packs neighbouring items into shared storage,
    // which threads could not write at the same time.
    std::vector<char> composed(items.size(), 0);
    std::atomic<std::size_t> nextItem{0};
    device->RunParts(parts, [&](std::size_t part) {
        // The atomic counter hands out each index once, so a thread that finishes short items goes
        // on to take more while another is busy with a long one.
        for (std::size_t index = nextItem++; index < items.size(); index = nextItem++)
            composed[index] = painters[part]->ComposeItem(*items[index], flags[index],
                                                          *composers[index], records[index]);
    });
    // RunParts returns only when every part is done, so the composers and results can be read here
    // without locking.
    for (std::size_t index = 0; index < items.size(); ++index)
        DrawComposedItem(*items[index], flags[index], *composers[index], composed[index] != 0);
}

// The list is made only to ask for its capacity and is discarded undrawn; the class constant
// serves when none can be made.
int ChannelCurvePainter::ListCapacity() {
    std::unique_ptr<DisplayList> probe = NewChannelList(context_);
    return probe ? probe->capacity : DisplayList::kNodeCapacity;
}

// Null without a tangent memory, in which case RefreshItemTangents works out every key at each
// draw.
ChannelTangentMemory::ItemRecords* ChannelCurvePainter::RecordsOf(const ChannelItem& item) {
    return tangentMemory_ ? &tangentMemory_->Of(item) : nullptr;
}

bool ChannelCurvePainter::ComposeItem(ChannelItem& item, int flags, ChannelLineComposer& composer,
                                      ChannelTangentMemory::ItemRecords* records) {
    // A marker's columns and about three rows for the segment a key (a segment crossing
    // columns takes a row each); the keys of the last draw are counted already.
    const std::size_t keys = records && !records->empty()
                                 ? records->size()
                                 : static_cast<std::size_t>(item.GetKeyCount());
    // For marker size 2 this is 8 entries a key, so 80 for an item of 10 keys.
    composer.Reserve(keys * static_cast<std::size_t>(2 * markerSize_ + 4));
    // Setting composer_ turns Line and Mark from the list to the composer for the length of this
    // walk. Both members are cleared afterwards, since the composer belongs to the caller and a
    // later DrawItemLines must reach its own list.
    composer_ = &composer;
    itemRecords_ = records;
    DrawItemShapes(nullptr, item, flags);
    itemRecords_ = nullptr;
    composer_ = nullptr;
    return composer.Compose();
}

void ChannelCurvePainter::DrawComposedItem(ChannelItem& item, int flags,
                                           ChannelLineComposer& composer, bool composed) {
    // The item is walked again from its keys, this time into a display list, so nothing of the
    // failed composition is needed.
    if (!composed) {
        DrawItemLines(item, flags);
        return;
    }
    // Everything lies at one depth, so the under list has to be executed before the over list for
    // the latter to show on top.
    if (std::unique_ptr<DisplayList> under = NewChannelList(context_)) {
        under->BeginLines();
        composer.DrawUnderInto(*under, kChannelDrawDepth);
        under->End();
        under->Execute();
    }
    if (std::unique_ptr<DisplayList> over = NewChannelList(context_)) {
        over->BeginLines();
        composer.DrawOverInto(*over, kChannelDrawDepth);
        over->End();
        over->Execute();
    }
}

void ChannelCurvePainter::DrawItemLines(ChannelItem& item, int flags) {
    std::unique_ptr<DisplayList> list = NewChannelList(context_);
    if (!list)
        return;
    list->BeginLines();
    itemRecords_ = RecordsOf(item);
    DrawItemShapes(list.get(), item, flags);
    itemRecords_ = nullptr;
    list->End();
    list->Execute();
}

// One walk serves both ways of drawing. The list may be null only while composer_ is set, because
// Line and Mark do not touch it then.
void ChannelCurvePainter::DrawItemShapes(DisplayList* list, ChannelItem& item, int flags) {
    const bool erase = (flags & kChannelDrawErase) != 0;
    const GAObjectRef& unselectedMark = erase ? background_ : controlPoints_;
    const GAObjectRef& selectedMark = erase ? background_ : selected_;
    const GAObjectRef& otherMark = erase ? background_ : half_;
    if (item.HasKeys()) {
        // All tangents are brought up to date before the first segment is drawn, so that no spline
        // is sampled while the key after it still has old ones.
        RefreshItemTangents(item);
        for (ChannelKey* key = item.firstKey; key; key = key->next) {
            DrawSegments(list, *key, flags);
            const Vec3 point(GraphWindowX(context_, area_, key->frame),
                             GraphWindowY(context_, area_, key->value), kChannelDrawDepth);
            // Such a key loses only its marker; the walk goes on to the keys after it.
            if (!IsFinitePoint(point.x, point.y))
                continue;
            const GAObjectRef* mark = &otherMark;
            if (item.IsEditable())
                mark = (key->flags & kChannelKeySelected) ? &selectedMark : &unselectedMark;
            Mark(list, point, *mark);
        }
    } else {
        // An item without keys is a level line at its default value, in the dimmer of the two
        // colours its segments would have.
        const GAObjectRef& colour = erase ? background_ : &item == currentItem_ ? half_ : quarter_;
        const float product = (context_.panY + item.defaultValue) * context_.VerticalScale();
        if (std::isfinite(product)) {
            // The offset is cut to whole pixels before it is taken from the lower edge: with panY
            // 0, default 2.5 and scale 10.5 the product is 26.25, so with oy 300 the line lies at
            // 274.
            const float y = static_cast<float>(area_.oy) - std::trunc(product);
            Line(list, static_cast<float>(left_), y, static_cast<float>(right_), y, colour);
        }
    }
}

// Works out a key's tangents again only when the key or a neighbour has changed since they were
// recorded. A neighbour counts by its identity, frame and value, so a change of bias alone
// refreshes just the key that has it. Records are matched by position in the key list, so
// inserting a key refreshes those after it.
void ChannelCurvePainter::RefreshItemTangents(ChannelItem& item) {
    if (!itemRecords_) {
        for (ChannelKey* key = item.firstKey; key; key = key->next)
            RefreshKeyTangents(*key);
        return;
    }
    ChannelTangentMemory::ItemRecords& records = *itemRecords_;
    std::size_t index = 0;
    const ChannelKey* previous = nullptr;
    // Whether the previous key is where it was, with the frame and value it had.
    bool previousStayed = true;
    for (ChannelKey* key = item.firstKey; key; previous = key, key = key->next, ++index) {
        const bool remembered = index < records.size();
        const bool stayed = remembered && records[index].key == key && key->previous == previous &&
                            KeyStayedInPlace(records[index], *key);
        const ChannelKey* next = key->next;
        // The record at index + 1 is still the one from the last draw, as the loop has written no
        // further than index. A key that is now last must have been last before: if the third of
        // three keys is removed, the second finds 2 where 3 records are held and is refreshed.
        const bool nextStayed = next ? index + 1 < records.size() &&
                                           records[index + 1].key == next &&
                                           KeyStayedInPlace(records[index + 1], *next)
                                     : index + 1 == records.size();
        if (!(stayed && previousStayed && nextStayed && KeyKeptBias(records[index], *key) &&
              KeyKeptTangents(records[index], *key))) {
            RefreshKeyTangents(*key);
            // A key without a record always stands exactly at the end of the records, since each
            // one before it has added its own; the new entry is thus records[index].
            if (!remembered)
                records.emplace_back();
            RememberKeyTangents(records[index], *key);
        }
        previousStayed = stayed;
    }
    // Drops the records of keys removed from the end, so that the count again tells the next draw
    // which key was last.
    records.resize(index);
}

// A dense curve can have a whole segment within one pixel column. Its lines are then handed over
// as a single vertical run that stands for samples + 1 joined lines, 6 for 5 samples. False adds
// nothing and leaves the caller to draw the lines one by one.
bool ChannelCurvePainter::ComposeSplineInOneColumn(const ChannelKey& key, float x0, float y0,
                                                   float x1, float y1, double shift,
                                                   const GAObjectRef& colour) {
    if (!IsFinitePoint(x0, y0) || !IsFinitePoint(x1, y1))
        return false;
    // Ends in two columns already rule it out before the samples are mapped.
    float left = std::min(x0, x1), right = std::max(x0, x1);
    const int column = ChannelLineComposer::DevicePixel(left);
    if (ChannelLineComposer::DevicePixel(right) != column)
        return false;
    float top = std::min(y0, y1), bottom = std::max(y0, y1);
    const int samples = key.samples ? key.SampleCount() : 0;
    for (int index = 0; index < samples; ++index) {
        const float x =
            static_cast<float>(GraphWindowX(context_, area_, key.samples[index].x) + shift);
        const float y = GraphWindowY(context_, area_, key.samples[index].y);
        if (!IsFinitePoint(x, y))
            return false;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    // Testing two opposite corners of the box around all points is enough: if both are inside the
    // clip, so is every point between.
    if (!InsideClip(left, top) || !InsideClip(right, bottom))
        return false;
    // The samples may swing out beyond the two ends, so the extremes are held against the column
    // once more.
    if (ChannelLineComposer::DevicePixel(left) != column ||
        ChannelLineComposer::DevicePixel(right) != column)
        return false;
    // Lines joined end to end within one column cover every row between their ends.
    return composer_->AddColumnChain(column, ChannelLineComposer::DevicePixel(top),
                                     ChannelLineComposer::DevicePixel(bottom), samples + 1, colour);
}

// Draws the segment from key to next, moved right by shift pixels. The end column is returned in
// double even when nothing was drawn, because DrawSegments steps from it to the next copy.
double ChannelCurvePainter::DrawSegmentPass(DisplayList* list, const ChannelKey& key,
                                            const ChannelKey& next, double shift,
                                            const GAObjectRef& colour) {
    auto windowX = [&](float frame) {
        return static_cast<float>(GraphWindowX(context_, area_, frame) + shift);
    };
    const double endX = GraphWindowX(context_, area_, next.frame) + shift;
    const float x0 = windowX(key.frame), y0 = GraphWindowY(context_, area_, key.value);
    const float x1 = static_cast<float>(endX), y1 = GraphWindowY(context_, area_, next.value);
    // A pass wholly beside the view shows nothing.
    if (std::max(x0, x1) < static_cast<float>(left_) ||
        std::min(x0, x1) > static_cast<float>(right_))
        return endX;
    switch (key.GetInterpolation()) {
    case kHold:
        // The value is held up to the next key's frame and jumps there: from value 1 at frame 10
        // to value 3 at frame 20, a level line at 1 is followed by an upright one at frame 20.
        Line(list, x0, y0, x1, y0, colour);
        Line(list, x1, y0, x1, y1, colour);
        break;
    case kLinear:
        Line(list, x1, y1, x0, y0, colour);
        break;
    default: {
        if (composer_ && ComposeSplineInOneColumn(key, x0, y0, x1, y1, shift, colour))
            break;
        // The curve is a chain from the key through its samples to the next key. Without samples
        // only the closing line is left, straight from key to key.
        float fromX = x0, fromY = y0;
        const int samples = key.SampleCount();
        for (int index = 0; key.samples && index < samples; ++index) {
            const float x = windowX(key.samples[index].x);
            const float y = GraphWindowY(context_, area_, key.samples[index].y);
            Line(list, fromX, fromY, x, y, colour);
            fromX = x;
            fromY = y;
        }
        Line(list, fromX, fromY, x1, y1, colour);
        break;
    }
    }
    return endX;
}

// Draws the segment that starts at this key and, for a repeating item, its copies, each one period
// further right. The colour changes from main to copy after the first pass.
void ChannelCurvePainter::DrawSegments(DisplayList* list, ChannelKey& key, int flags) {
    ChannelItem* item = key.owner;
    const Colours colours = SegmentColours(item, flags);
    const bool repeats = item && item->IsRepeat();
    ChannelKey* next = key.next;
    if (!next) {
        // After its last key an item holds that value to the right edge. A repeating one draws
        // nothing here, as the copies made from its earlier keys fill that space.
        if (!repeats) {
            const float x = GraphWindowX(context_, area_, key.frame);
            const float y = GraphWindowY(context_, area_, key.value);
            Line(list, x, y, static_cast<float>(right_), y, *colours.copy);
        }
        return;
    }
    // The samples are worked out only when they are out of date, and before the passes below,
    // which read them.
    if (key.GetInterpolation() == kSpline && !key.SamplesValid())
        key.ComputeSplineCoefficients();
    const ChannelKey* first = item ? item->firstKey : &key;
    const ChannelKey* last = item && item->lastKey ? item->lastKey : next;
    // The length of one repeat in pixels: keys from frame 1 to frame 31 at 4 pixels a frame give
    // 120.
    const float period = (last->frame - first->frame) * context_.HorizontalScale();
    const bool copies = repeats && period > kSmallestRepeatPeriod && std::isfinite(period);
    const bool spline = key.GetInterpolation() != kHold && key.GetInterpolation() != kLinear;
    const float firstY = GraphWindowY(context_, area_, first->value);
    const float nextY = GraphWindowY(context_, area_, next->value);
    const double startX = GraphWindowX(context_, area_, key.frame);

    // Shifts are counted in double: a pass far left of the view is skipped by a shift that
    // single precision could no longer step by one period.
    const double right = right_, left = left_;
    double shift = 0;
    // A bound on the loop: a width of 600 and a period of 120 allow 5 + 4 = 9 passes. A period
    // below one pixel counts as one, which keeps the division from growing without limit.
    long passesLeft = static_cast<long>(area_.width / std::max(period, 1.0f)) + 4;
    const GAObjectRef* colour = colours.main;
    while (passesLeft-- > 0) {
        const double endX = DrawSegmentPass(list, key, *next, shift, *colour);
        // An item that does not repeat is finished after its single pass.
        if (!copies || !std::isfinite(endX))
            return;
        colour = colours.copy;
        // The segment that closes the period also draws the jump to the next repeat, an upright
        // line between the first key's value and the last key's.
        if (next == last)
            Line(list, static_cast<float>(endX), firstY, static_cast<float>(endX), nextY, *colour);
        shift += period;
        // By now shift belongs to the next copy while endX belongs to the pass just drawn. With
        // keys in frame order a period is at least as long as the segment, so once a spline's end
        // has reached the right edge, no further copy can start before it.
        const bool goesOn = spline ? endX < right : startX + shift < right;
        if (!goesOn)
            return;
        // Copies wholly left of the view are skipped at once, and do not count.
        const double nextEnd = endX + period;
        if (nextEnd < left) {
            // Rounding down keeps the jump from passing a visible copy: with left 49, period 100
            // and nextEnd -920, floor(9.69) = 9 periods bring the end to -20, and the copy after
            // that ends in view at 80. The extra pass makes up for the one the loop has just
            // counted.
            shift += std::floor((left - nextEnd) / period) * period;
            ++passesLeft;
        }
    }
}
