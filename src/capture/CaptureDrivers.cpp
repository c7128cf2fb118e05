#include "capture/CaptureDrivers.h"

#include "capture/GloveCapture.h"
#include "capture/TrackerFileCapture.h"
#include "capture/UltraTrak.h"

#include <iterator>

namespace {

// The order in which a sequence compares the names; names are unique, so the first match is
// the only one.
CaptureDriverEntry captureDrivers[] = {
    {"VTGlove", &CaptureGloveSequence, nullptr, &CaptureGloveSingleFrame},
    {"PolhemusFile", &PolhemusFileCapture, nullptr, &PolhemusFileCaptureFrame},
    {"PolhemusFileConstraints", nullptr, &PolhemusConstraintsCapture, nullptr},
    {"UltraTrak", &UltraTrakStart, nullptr, &UltraTrakCaptureFrame},
};

} // namespace

CaptureDriverEntry* FindCaptureDriver(const String& name) {
    for (CaptureDriverEntry& driver : captureDrivers) {
        if (name.Equals(driver.name))
            return &driver;
    }
    return nullptr;
}
