// Draws the interactive view of a model, choreography or project file without a window into a
// PPM file; a model with --action shows as an action window shows it.
// Usage: draw_view FILE OUT.ppm [--mode modeling|bones|muscle|skeletal]
//        [--view front|back|left|right|top|bottom|bird|camera] [--frame F] [--size WxH]
//        [--shaded] [--select BONE] [--action FILE.act] [--grid SPACING] [--zoom F]
//        [--workers N] [--interrupt]
#include "ViewDrawing.h"

#include "app/EngineSeams.h"
#include "platform/HeadlessHost.h"
#include "render/ViewKinds.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kUsage =
    "usage: draw_view FILE OUT.ppm [--mode modeling|bones|muscle|skeletal] "
    "[--view front|back|left|right|top|bottom|bird|camera] [--frame F] [--size WxH] [--shaded] "
    "[--select BONE] [--action FILE.act] [--grid SPACING] [--zoom F] [--workers N] "
    "[--interrupt]";

int Fail(const std::string& message) {
    std::fprintf(stderr, "draw_view: %s\n", message.c_str());
    return 1;
}

// The comparison is exact, case included. Callers turn the position into a mode or view number, so
// the order of the names in their lists matters. -1 when none fits.
int IndexOf(const char* value, std::initializer_list<const char*> names) {
    int index = 0;
    for (const char* name : names) {
        if (std::strcmp(value, name) == 0)
            return index;
        ++index;
    }
    return -1;
}

// The number has to use up the whole text: "12x", an empty text or a leading space fails. The type
// of value decides what is read, so "1.5" fails for an int.
template <class Number> bool ParseNumber(const char* text, Number& value) {
    const char* end = text + std::strlen(text);
    auto [rest, error] = std::from_chars(text, end, value);
    return error == std::errc() && rest == end;
}

// Splits at the first small x, "640x480" into 640 and 480. The part before it is copied out
// because ParseNumber reads up to a terminating zero.
bool ParseSize(const char* text, int& width, int& height) {
    const char* x = std::strchr(text, 'x');
    if (!x)
        return false;
    const std::string first(text, x);
    return ParseNumber(first.c_str(), width) && ParseNumber(x + 1, height) && width > 0 &&
           height > 0 && width <= 8192 && height <= 8192;
}

} // namespace

// Options are read into the request, whose defaults stand for those not given; then the engine's
// seams and a host are installed, the view is drawn and the picture written. Any failure ends with
// one message and exit code 1.
int main(int argc, char** argv) {
    if (argc < 3)
        return Fail(kUsage);
    ViewDrawingRequest request;
    request.file = argv[1];
    const std::string output = argv[2];
    for (int i = 3; i < argc; ++i) {
        const std::string option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        bool taken = true;
        // The two switches without a value go on at once, so they skip both the test for a value
        // and the extra step at the loop's end that passes over it.
        if (option == "--shaded") {
            request.shaded = true;
            continue;
        }
        if (option == "--interrupt") {
            request.interruptDrawing = true;
            continue;
        }
        if (!value)
            return Fail(option + " needs a value; " + kUsage);
        if (option == "--mode") {
            // The list counts from 0 and the modes from 1: "muscle" is found at 2 and becomes 3.
            // An unknown name gives mode 0, but taken is then false and the program stops before
            // using it.
            const int mode = IndexOf(value, {"modeling", "bones", "muscle", "skeletal"});
            taken = mode >= 0;
            request.viewMode = mode + 1;
        } else if (option == "--view") {
            // Positions 0 to 6 are the view kinds themselves; "camera", at 7, is turned into the
            // first camera's index.
            request.viewKind = IndexOf(
                value, {"front", "back", "left", "right", "top", "bottom", "bird", "camera"});
            taken = request.viewKind >= 0;
            if (request.viewKind == 7)
                request.viewKind = kFirstCameraViewIndex;
        } else if (option == "--frame") {
            // Written as conditions to be met, so that "nan", which from_chars accepts for a
            // float, is refused: every comparison with it is false.
            taken = ParseNumber(value, request.frame) && request.frame >= 1 && request.frame < 1e6f;
        } else if (option == "--size") {
            taken = ParseSize(value, request.width, request.height);
        } else if (option == "--select") {
            request.selectedBone = value;
        } else if (option == "--action") {
            request.action = value;
        } else if (option == "--zoom") {
            taken =
                ParseNumber(value, request.zoom) && request.zoom >= 0.001f && request.zoom <= 1000;
        } else if (option == "--grid") {
            taken = ParseNumber(value, request.gridSpacing) && request.gridSpacing > 0 &&
                    request.gridSpacing <= 10000;
        } else if (option == "--workers") {
            taken = ParseNumber(value, request.workers) && request.workers >= 0 &&
                    request.workers <= 256;
        } else {
            return Fail("unknown option " + option + "; " + kUsage);
        }
        if (!taken)
            return Fail(option + " " + value + ": not a value it takes; " + kUsage);
        ++i;
    }

    InstallEngineSeams();
    HeadlessHost host;
    InstallHostServices(&host);
    ViewPicture picture;
    std::string error;
    const bool drawn = DrawInteractiveView(request, picture, error);
    // Removed before the result is looked at, so both outcomes pass here while host still exists.
    // The view and its project were already destroyed inside DrawInteractiveView, with the host in
    // place.
    InstallHostServices(nullptr);
    if (!drawn)
        return Fail(error);
    if (!WritePpm(picture, output))
        return Fail("cannot write " + output);
    return 0;
}
