// Replaying recorded tracker data files (".dat"): "PolhemusFile" treats the records like live
// samples through the model's calibration script; "PolhemusFileConstraints" keys each sensor's
// position and axis straight into a sensor bone. A recorded frame is two blocks, each a header
// and its record lines; the document's time moves on one frame per recorded frame.
#pragma once

#include "capture/CaptureEnd.h"
#include "foundation/String.h"

#include <cstdint>
#include <cstdio>

class Bone;
class Figure;

// An open data file, named as it was chosen, and how far it was read: the line feeds passed so
// far, and the line at which a read met damage (0 when it met nothing, or the end of the file
// where a frame would start).
struct TrackerDataFile {
    String name;
    std::FILE* file = nullptr;
    long lineFeeds = 0;
    long faultLine = 0;
};

// The "Capture Driver" operations. Each asks for the data file, is answered 1 when the dialog is
// cancelled, and 0 only when the script or the file cannot be read (or, for the constraints
// driver, the first header announces no records the file can hold). A replay stopped by the
// data keeps its keys, ends saying why (the file still being written, the file empty, or the
// line of the damage), and is still answered 1. The file is closed when they return.
CaptureEnd PolhemusFileCapture(const String& modelName);
CaptureEnd PolhemusFileCaptureFrame(const String& modelName);
CaptureEnd PolhemusConstraintsCapture(Figure* figure);

// Reads a header line; its record count, or 0 when the line cannot be read or gives no L, H
// and R, or R is 0.
std::int64_t ReadRecordCount(TrackerDataFile& data);
// One recorded frame into the "PolhemusFile" sample table, then the calibration; non-zero when
// both blocks were whole and the calibration succeeded.
int ReadPolhemusFrame(TrackerDataFile& data);
// One recorded frame keyed at `time` into `bones` (the sensor bones, `boneCount` of them); a
// record of a sensor beyond them is read and not keyed. 1, or 0 at damage or a failed key.
int ReadConstraintsFrame(TrackerDataFile& data, float time, Bone** bones, std::int64_t boneCount);
// A line of the file, a byte at a time: byte 255 dropped, a zero byte stored as a blank, the
// line feed kept, at most size - 1 bytes. The buffer (empty at the end of the file), or null when
// reading failed.
char* ReadRecordLine(char* buffer, int size, TrackerDataFile& data);
