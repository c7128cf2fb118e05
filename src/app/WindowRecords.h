// The records of document windows at the end of a project file: the record kinds that editors
// register (window kind, header, reader), the values of one record, its writer, and the label
// reading that every record reader shares.
#pragma once

#include "foundation/String.h"

#include <cstdint>
#include <functional>

class Project;
class VeskObject;
class VeskStream;

// What a view answers as its window kind: the kinds a project file records, and the pose kind,
// which it never records. 0: a view that is never recorded (channel, project).
enum WindowKind : int {
    kWindowKindNone = 0,
    kWindowKindFigure = 1,
    kWindowKindAction = 2,
    kWindowKindChor = 3,
    kWindowKindPose = 4,
    kWindowKindMaterial = 5,
};

inline constexpr std::int32_t kHeaderChorWindow = 1360;
inline constexpr std::int32_t kHeaderFigureWindow = 1361;
inline constexpr std::int32_t kHeaderActionWindow = 1362;
inline constexpr std::int32_t kHeaderMaterialWindow = 1363;
inline constexpr std::int32_t kHeaderPoseWindow = 1364;
inline constexpr std::int32_t kHeaderEndWindow = 1365;

inline constexpr std::int32_t kLabelWindowName = 7;
inline constexpr std::int32_t kLabelFigureName = 1383;
inline constexpr std::int32_t kLabelCurrentView = 1381;
inline constexpr std::int32_t kLabelViewMode = 1384;
inline constexpr std::int32_t kLabelFrontView = 1370; // BackView ... BottomView follow
inline constexpr std::int32_t kLabelBirdsEyeView = 1376;
inline constexpr std::int32_t kLabelWindowPosition = 1380;

// The standard view angles a window keeps a zoom and pan for: 0 front ... 6 bird's eye.
inline constexpr int kRecordedViewAngles = 7;

// A window's placement, the ten values in the order they are written. The two points are the
// minimized and maximized positions; the rectangle is the normal one.
struct WindowPlacementRecord {
    std::int32_t flags = 0;
    std::int32_t showCommand = 1; // 1 normal, 2 minimized, 3 maximized
    std::int32_t minimizedX = -1, minimizedY = -1;
    std::int32_t maximizedX = -1, maximizedY = -1;
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// One document window as a project file records it.
struct WindowRecord {
    int kind = kWindowKindNone;
    // Named by Name and (action windows) FigureName through their stored names; not owned.
    VeskObject* object = nullptr;
    VeskObject* figure = nullptr;
    std::int16_t currentView = 0;
    std::uint16_t mode = 1;
    bool wireframe = false;
    bool shaded = false;
    // Zoom, pan x and pan y per view angle; the bird's eye view's orientation.
    float zoom[kRecordedViewAngles] = {};
    float panX[kRecordedViewAngles] = {};
    float panY[kRecordedViewAngles] = {};
    float birdsEye[3] = {};
    WindowPlacementRecord placement;
};

// A reopened window takes the fields of its record, one label at a time.
class WindowRecordTarget {
public:
    virtual ~WindowRecordTarget() = default;
    // `values` holds the rest of the label line; labels the window does not know are ignored.
    virtual void ReadWindowRecordField(std::int32_t label, VeskStream& values) = 0;
};

// Reads one record after its header line: finds the record's object in the project, reopens
// its window and hands it the fields. Answers the header of the header line that ended the
// record when that is not ENDWINDOW (a cut record), so that the section goes on from it; else 0.
using WindowRecordReader = std::function<std::int32_t(Project& project, VeskStream& stream)>;

// The editor of a window kind registers its record: the header it is written under and read
// from. A later registration of the same kind or header replaces the earlier one.
void RegisterWindowRecord(int windowKind, std::int32_t header, WindowRecordReader reader);
void UnregisterWindowRecord(std::int32_t header);
// The header a window of that kind is recorded under; 0 when no editor registered the kind.
std::int32_t FindWindowRecordHeader(int windowKind);
// The reader of records under that header; null when none is registered.
const WindowRecordReader* FindWindowRecordReader(std::int32_t header);

// Writes the record under its header, up to and with its ENDWINDOW line. The names are the
// objects' stored names, relative to the reference folder of the project file being written.
void WriteWindowRecord(VeskStream& stream, std::int32_t header, const WindowRecord& record);

// What opens a record's window once its names are read: the Name and FigureName texts as
// written (FigureName empty when the record has none). Null when the window cannot be opened
// (its object is missing): the rest of the record is then skipped.
using WindowRecordOpener =
    std::function<WindowRecordTarget*(const String& name, const String& figureName)>;

// The label lines of one record, for the readers: Name and FigureName are collected; the
// window is opened at the first other label, or at the record's end when none follows; every
// later label goes to the window. Answers as WindowRecordReader does.
std::int32_t ReadWindowRecordLines(VeskStream& stream, const WindowRecordOpener& open);

// The object of a record's name among the folder's children of that type: by the name as
// written (an embedded object's plain name), else by the file it refers to relative to the
// project file's folder. Null when the folder holds none.
VeskObject* FindRecordedObject(const VeskObject& folder, const String& storedName, int typeId);
