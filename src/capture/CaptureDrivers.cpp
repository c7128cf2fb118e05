#include "capture/CaptureDrivers.h"

#include "capture/GloveCapture.h"

#include <iterator>

namespace {

// The order in which a sequence compares the names; names are unique, so the first match is
// the only one.
CaptureDriverEntry captureDrivers[] = {
    {"VTGlove", &CaptureGloveSequence, nullptr, &CaptureGloveSingleFrame},
    {"PolhemusFile", nullptr, nullptr, nullptr},
    {"PolhemusFileConstraints", nullptr, nullptr, nullptr},
    {"UltraTrak", nullptr, nullptr, nullptr},
};

} // namespace

CaptureDriverEntry* FindCaptureDriver(const String& name) {
    for (CaptureDriverEntry& driver : captureDrivers) {
        if (name.Equals(driver.name))
            return &driver;
    }
    return nullptr;
}
