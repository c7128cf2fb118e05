// The window records of project files: the registered kinds, the writer and the label reading.
#include "app/WindowRecords.h"

#include "foundation/KeywordIds.h"
#include "foundation/MemoryStream.h"
#include "foundation/VeskObject.h"

#include <vector>

namespace {

// Keeps the table of window record kinds, writes a window's values as label lines and reads such
// lines back. For writing, a window kind leads to its header; for reading, a header leads to its
// reader. A reader hands ReadWindowRecordLines a callback, which gets the names collected so far,
// opens the window and receives the remaining fields. FindRecordedObject turns a collected name
// back into an object. The table is shared and has no lock, so registering, unregistering and
// looking up belong on one thread.
struct RegisteredWindowRecord {
    int kind;
    std::int32_t header;
    WindowRecordReader reader;
};

// Registered at start-up by the editors, on the user-interface thread.
std::vector<RegisteredWindowRecord>& RecordKinds() {
    // Made at the first call, so an editor may register at any point of start-up without waiting
    // for another static object.
    static std::vector<RegisteredWindowRecord> kinds;
    return kinds;
}

} // namespace

void RegisterWindowRecord(int windowKind, std::int32_t header, WindowRecordReader reader) {
    std::vector<RegisteredWindowRecord>& kinds = RecordKinds();
    // Kind and header both stay unique, so a lookup by either has at most one match. One call can
    // drop two entries: with (1, 1361) and (2, 1362) held, registering (1, 1362) removes both.
    std::erase_if(kinds, [&](const RegisteredWindowRecord& entry) {
        return entry.kind == windowKind || entry.header == header;
    });
    kinds.push_back({windowKind, header, std::move(reader)});
}

void UnregisterWindowRecord(std::int32_t header) {
    std::erase_if(RecordKinds(),
                  [&](const RegisteredWindowRecord& entry) { return entry.header == header; });
}

std::int32_t FindWindowRecordHeader(int windowKind) {
    for (const RegisteredWindowRecord& entry : RecordKinds())
        if (entry.kind == windowKind)
            return entry.header;
    return 0;
}

// The answer points into the table, where a later registration or removal can move or destroy the
// reader. Use it at once and do not keep it.
const WindowRecordReader* FindWindowRecordReader(std::int32_t header) {
    for (const RegisteredWindowRecord& entry : RecordKinds())
        if (entry.header == header)
            return &entry.reader;
    return nullptr;
}

void WriteWindowRecord(VeskStream& stream, std::int32_t header, const WindowRecord& record) {
    stream.WriteHeader(Header(header)).WriteLineEnd();
    // The names have to come before the other labels: reading opens the window at the first label
    // that is not a name, and a name after that would no longer be collected.
    stream.WriteLabel(Label(kLabelWindowName));
    if (record.object)
        stream.WriteString(record.object->GetStoredName());
    stream.WriteLineEnd();
    if (record.kind == kWindowKindAction) {
        stream.WriteLabel(Label(kLabelFigureName));
        if (record.figure)
            stream.WriteString(record.figure->GetStoredName());
        stream.WriteLineEnd();
    }
    stream.WriteLabel(Label(kLabelCurrentView)).WriteShort(record.currentView).WriteLineEnd();
    stream.WriteLabel(Label(kLabelViewMode)).WriteUShort(record.mode).WriteLineEnd();
    // The two flags are written only when set, so a missing line stands for false.
    if (record.wireframe)
        stream.WriteLabel(Label(kLabelWireframe)).WriteBool(true).WriteLineEnd();
    if (record.shaded)
        stream.WriteLabel(Label(kLabelShaded)).WriteBool(true).WriteLineEnd();
    for (int angle = 0; angle < kRecordedViewAngles; ++angle) {
        // The labels count up from the front view: angle 0 gives 1370 and angle 6 gives 1376, the
        // bird's eye label.
        stream.WriteLabel(Label(kLabelFrontView + angle))
            .WriteFloat(record.zoom[angle])
            .WriteSpace()
            .WriteFloat(record.panX[angle])
            .WriteSpace()
            .WriteFloat(record.panY[angle]);
        // The last angle's line carries six numbers instead of three, the orientation following
        // its zoom and pan.
        if (angle == kRecordedViewAngles - 1)
            for (float component : record.birdsEye)
                stream.WriteSpace().WriteFloat(component);
        stream.WriteLineEnd();
    }
    const WindowPlacementRecord& placement = record.placement;
    stream.WriteLabel(Label(kLabelWindowPosition))
        .WriteInt(placement.flags)
        .WriteSpace()
        .WriteInt(placement.showCommand);
    // One label covers all ten values, so their position alone tells them apart and the order must
    // not change.
    for (std::int32_t value :
         {placement.minimizedX, placement.minimizedY, placement.maximizedX, placement.maximizedY,
          placement.left, placement.top, placement.right, placement.bottom})
        stream.WriteSpace().WriteLong(value);
    stream.WriteLineEnd();
    stream.WriteHeader(Header(kHeaderEndWindow)).WriteLineEnd();
}

std::int32_t ReadWindowRecordLines(VeskStream& stream, const WindowRecordOpener& open) {
    String name("");
    String figureName("");
    // Kept apart from the window pointer, because the callback may answer null and must still not
    // be called a second time.
    bool opened = false;
    WindowRecordTarget* window = nullptr;
    MemoryStream line;
    while (stream.GetLine(line)) {
        if (IsHeaderLine(line)) {
            Header header;
            line.ReadHeader(header);
            if (!opened)
                open(name, figureName);
            // The header line is already taken from the stream, so its id is handed back;
            // otherwise the caller could not tell which record starts here.
            return header.id == kHeaderEndWindow ? 0 : header.id;
        }
        if (!line.HasLabel())
            continue;
        Label label;
        line.ReadLabel(label);
        if (label.id == kLabelWindowName && !opened) {
            // Starting from an empty text lets a repeated name line replace the earlier one.
            name = String("");
            line.ReadLine(name);
            continue;
        }
        if (label.id == kLabelFigureName && !opened) {
            figureName = String("");
            line.ReadLine(figureName);
            continue;
        }
        if (!opened) {
            opened = true;
            window = open(name, figureName);
        }
        if (!window)
            return 0;
        window->ReadWindowRecordField(label.id, line);
    }
    // The stream ended without a header line; a record of names alone still opens its window.
    if (!opened)
        open(name, figureName);
    return 0;
}

VeskObject* FindRecordedObject(const VeskObject& folder, const String& storedName, int typeId) {
    if (storedName.IsEmpty())
        return nullptr;
    const String path = storedName.FromReference();
    // Looks at direct children only. Both name tests are made on one child before the next, so the
    // first child in sibling order that passes either is the answer. A typeId of 0 admits every
    // type.
    for (VeskObject* child = folder.GetFirstChild(); child; child = child->GetNextSibling()) {
        if (typeId != 0 && child->GetTypeId() != typeId)
            continue;
        if (child->GetStoredName().Equals(storedName) || child->GetName().Equals(path))
            return child;
    }
    return nullptr;
}
