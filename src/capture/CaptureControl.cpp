#include "capture/CaptureControl.h"

#include "animation/CapturePreferences.h"
#include "app/Project.h"
#include "capture/CaptureClock.h"
#include "capture/CaptureDocument.h"
#include "capture/CaptureDrivers.h"
#include "capture/CaptureEnd.h"
#include "choreography/ObjectCache.h"
#include "choreography/ScriptObject.h"
#include "foundation/Interrupts.h"
#include "foundation/StringMessages.h"
#include "model/Figure.h"
#include "platform/HostServices.h"
#include "platform/WaitCursor.h"
#include "platform/ids/CaptureStringIds.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/StringIds.h"

#include <iterator>

std::int32_t DisplayModelWhileCapturing = 0;

namespace {

CaptureDocument* captureDocument = nullptr;
int capturing = 0;
int refusedFrames = 0;

void RedrawAfterCapture(CaptureDocument& document) {
    if (DisplayModelWhileCapturing)
        document.RedrawViews();
}

void TellRefusedFrames() {
    if (refusedFrames == 0)
        return;
    ShowMessage(FormatString1(String("Captured frames skipped, their values out of range: %1"),
                              String(refusedFrames)),
                kMessageInformation, kStringFrameworkAppTitle);
    refusedFrames = 0;
}

// The keys typed during the capture reach their windows once it ends. The capture commands' own
// keys among them (a double press, a key held down) would start a capture no one asked for, after
// Escape ended this one.
void VoidCaptureKeys() {
    Host().MessageQueue().VoidWaitingKeyCommands(
        {std::begin(kCaptureCommands), std::end(kCaptureCommands)});
}

// One capture at a time: false while one runs, which is left as it is.
bool BeginCaptureOf(CaptureDocument& document) {
    if (IsCapturing())
        return false;
    BeginCapturing();
    SetCaptureDocument(&document);
    refusedFrames = 0;
    return true;
}

// The sequence under the wait cursor and "Capturing Sequence"; when it returns the reader has let
// go of its device, the capture has ended and the cursor and the status text are restored.
CaptureEnd CaptureSequence(CaptureDocument& document) {
    WaitCursor wait;
    StatusMessage status(kStringCapturingSequence);
    CaptureEnd end = CaptureEnd::Failed(CaptureEndReason::NoDriver);
    if (CaptureDriverEntry* driver = FindCaptureDriver(CaptureDriver)) {
        if (driver->captureSequence)
            end = driver->captureSequence(GetCaptureModelName());
        else if (driver->captureFigureSequence)
            end = driver->captureFigureSequence(GetCaptureFigure());
    }
    EndCapturing();
    VoidCaptureKeys();
    RedrawAfterCapture(document);
    return end;
}

// Said once everything of the capture is as it was before: a box waits for the person, and the
// status bar and the capture flag must not say meanwhile that it still runs.
int TellCaptureEnd(const CaptureEnd& end) {
    end.Tell();
    TellRefusedFrames();
    return end.Answer();
}

} // namespace

int StartCapture(CaptureDocument& document) {
    if (!BeginCaptureOf(document))
        return 1;
    return TellCaptureEnd(CaptureSequence(document));
}

int CaptureSingleFrame(CaptureDocument& document) {
    if (!BeginCaptureOf(document))
        return 1;
    CaptureEnd end = CaptureEnd::Ended(CaptureEndReason::NoSingleFrameSupport);
    CaptureDriverEntry* driver = FindCaptureDriver(CaptureDriver);
    if (driver && driver->captureSingleFrame)
        end = driver->captureSingleFrame(GetCaptureModelName());
    RedrawAfterCapture(document);
    EndCapturing();
    VoidCaptureKeys();
    return TellCaptureEnd(end);
}

void SetCaptureDocument(CaptureDocument* document) {
    captureDocument = document;
}

CaptureDocument* GetCaptureDocument() {
    return captureDocument;
}

int IsCapturing() {
    return capturing;
}

void BeginCapturing() {
    capturing = 1;
}

void EndCapturing() {
    capturing = 0;
}

float GetCaptureRate() {
    return CaptureRate;
}

float GetCaptureClockRate() {
    return 30;
}

float GetCaptureClock() {
    return static_cast<float>(ProgramMilliseconds()) * GetCaptureClockRate() / 1000;
}

float GetCaptureTime() {
    return captureDocument ? captureDocument->GetTime() : 1;
}

void SetCaptureTime(float time) {
    if (captureDocument)
        captureDocument->SetTime(time);
}

Figure* GetCaptureFigure() {
    return captureDocument ? captureDocument->GetFigure() : nullptr;
}

String GetCaptureModelName() {
    Figure* figure = GetCaptureFigure();
    if (!figure || !figure->cache)
        return String("");
    // A placed figure is named after its shortcut; the readers' files are named after the model.
    String name = figure->cache->GetName();
    Project* project = GetCurrentProject();
    if (name.GetDirectory().IsEmpty() && project) {
        String path = project->GetName().GetDirectory();
        if (!path.IsEmpty()) {
            path.AppendPathComponent(name);
            return path;
        }
    }
    return name;
}

Bone* FindCaptureBone(const String& name) {
    Figure* figure = GetCaptureFigure();
    Bone* bone = figure ? FindScriptObjectByName(figure, name) : nullptr;
    if (!bone)
        ShowMessage(String::Concat("Can't Find Segment: ", name), kMessageInformation,
                    kStringFrameworkAppTitle);
    return bone;
}

void RefuseCaptureFrame() {
    ++refusedFrames;
}

void ShowCaptureFrame() {
    if (DisplayModelWhileCapturing && captureDocument)
        captureDocument->DrawViewsNow();
    TestCaptureEscape();
}

void TestCaptureEscape() {
    if (TakeEscape())
        EndCapturing();
}
