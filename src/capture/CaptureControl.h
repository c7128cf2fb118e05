// The capture control: one capture at a time for the whole program, started from a document
// through the reader that "Capture Driver" names, and the services every reader is written
// against (the capture flag, rate and clock, the document's time and figure, bone lookup and
// the per-frame redraw with its Escape test). Everything runs on the user-interface thread.
#pragma once

#include "foundation/String.h"

#include <cstdint>

class Bone;
class CaptureDocument;
class Figure;

// "Display Model While Capturing": off at start, never stored; the Action options page edits it.
extern std::int32_t DisplayModelWhileCapturing;

// Record a sequence or one frame with the configured reader; the reader's answer. While a capture
// runs both answer 1 at once and change nothing. A sequence whose reader name matches none
// captures nothing and answers 0; a single frame without such a reader says "No Single Frame
// Support" and answers 1. Why a capture ended is said once it is over: the device let go, the
// capture flag cleared, the status text and the cursor restored.
int StartCapture(CaptureDocument& document);
int CaptureSingleFrame(CaptureDocument& document);

// The document stays remembered after the capture, until the next one replaces it.
void SetCaptureDocument(CaptureDocument* document);
CaptureDocument* GetCaptureDocument();

int IsCapturing();
void BeginCapturing();
// Also how anything stops a running reader's loop.
void EndCapturing();

// "Capture Rate".
float GetCaptureRate();
// The capture clock's frames per second (30).
float GetCaptureClockRate();
// The capture clock in its frames: the program's millisecond clock x 30 / 1000.
float GetCaptureClock();

// The capture document's current time; 1 without a document.
float GetCaptureTime();
// Gives the capture document that time (nothing without a document).
void SetCaptureTime(float time);
// The capture document's figure; null without one.
Figure* GetCaptureFigure();

// The name the readers derive their files from: the path of the captured figure's model file,
// a name without a folder taken in the project's folder. Empty without a figure.
String GetCaptureModelName();

// The bone of that name (ignoring case) in the capture figure, or null after showing
// "Can't Find Segment: " and the name.
Bone* FindCaptureBone(const String& name);

// A reader skips a frame whose keys would not be finite numbers (vast numbers of a tracker or a
// calibration overflow on the way) and counts it here; the capture says once, as it ends, how
// many it skipped.
void RefuseCaptureFrame();

// Called by a reader after each frame it applied: draws every view of the capture document now
// when the display switch is on, then tests for Escape as TestCaptureEscape does.
void ShowCaptureFrame();
// Ends the capture when an Escape key-down waits, and takes that key-down. A reader calls it for
// each frame it reads that it does not apply, so that a device sending only what cannot be used
// can still be stopped. Other keys and clicks made during the capture are left for their windows,
// which get them once it ends; the capture commands' keys among them start nothing.
void TestCaptureEscape();
