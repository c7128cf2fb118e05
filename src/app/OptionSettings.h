// What the Options sheet's Global, Action and Rendering pages edit, as plain values: read from
// where the settings live before the sheet runs and written back only after OK.
#pragma once

#include <cstdint>
#include <string>

class CVeskApp;
class D3DGADriver;
class String;

// The "Interrupt Drawing" frame rates, 1, 5, 10 and 30 per second, as choices 0 to 3.
// A limit that is none of them exactly (as a 32-bit float) is choice 0.
int InterruptChoiceOfLimit(float limit);
// Seconds of a choice; a choice outside 0 to 3 gives 1 second.
float InterruptLimitOfChoice(int choice);

// The memory edit's range, in KB.
constexpr unsigned kLowestMemoryLimitKB = 16000;
constexpr unsigned kHighestMemoryLimitKB = 4194335;

struct GlobalPageValues {
    int reloadLastProject = 0;
    int tvSafe = 0;
    int titleSafe = 0;
    int limitMemory = 0;
    unsigned memoryLimit = 0; // KB
    int limitDrawing = 0;
    int interruptChoice = 0;
};

GlobalPageValues ReadGlobalSettings(const CVeskApp& app);
// Sets the flags and limits and puts the pool limit in force at once.
void ApplyGlobalSettings(const GlobalPageValues& values, CVeskApp& app);

// The settings of the action views and of motion capture that the Action page edits. They
// belong to the action editors and the capture control, which bind them at start-up; a setting
// left null is neither shown nor changed.
struct ActionPreferenceBinding {
    std::int32_t* gridOn = nullptr;
    float* gridSpacing = nullptr;
    std::int32_t* displayMarkers = nullptr;
    std::int32_t* displayModelWhileCapturing = nullptr;
    float* captureRate = nullptr;
    String* captureDriver = nullptr;
};

// Binds the settings (not owned; they must outlive the binding); null unbinds all.
void BindActionPreferences(const ActionPreferenceBinding* binding);

// The capture readers the driver list offers.
constexpr const char* kCaptureDriverNames[] = {"VTGlove", "PolhemusFile", "PolhemusFileConstraints",
                                               "UltraTrak"};

constexpr float kLowestGridSpacing = 0.001f;
constexpr float kHighestGridSpacing = 10000.0f;
constexpr unsigned kHighestCaptureRate = 240;

// Until the settings are bound the page shows their defaults.
struct ActionPageValues {
    int gridOn = 1;
    float gridSpacing = 5.0f;
    int displayMarkers = 1;
    int displayModelWhileCapturing = 0;
    unsigned captureRate = 30; // whole frames per second
    std::string captureDriver = "PolhemusFile";
};

// The capture rate is shown truncated toward zero; a rate that is no whole number from 0 up
// (negative, not finite) shows as 0. Unbound settings keep their defaults.
ActionPageValues ReadActionSettings();
// The rate goes back as a float; an empty driver name (nothing chosen) keeps the driver.
void ApplyActionSettings(const ActionPageValues& values);

struct RenderingPageValues {
    int antiAlias = 0;
    int dither = 0;
    int flatShaded = 0;
    int reflections = 0;
    int shadows = 0;
    int shadeChoice = -1;       // shade modes 1, 2, 3 as 0, 1, 2
    int subdivisionChoice = -1; // subdivisions 1, 2, 4, 8 as 0 to 3
    int deviceDither = 0;
    int depthCue = 0;
    int showDecals = 0;
    int perspectiveCorrection = 0;
    int bilinearFiltering = 0;
};

// The interactive render options and the driver's render states (none without a driver). A
// value outside its mapping is choice -1.
RenderingPageValues ReadRenderingSettings(const D3DGADriver* driver);
// The reverse; choice -1 leaves its setting as it is.
void ApplyRenderingSettings(const RenderingPageValues& values, D3DGADriver* driver);

// Makes `index` the driver's device: it is stored as "Current Driver" of "DirectDraw" and the
// driver is initialised again on it, whatever it used before. The driver keeps the text of a
// failure; the answer is Initialize's.
int SelectRenderDevice(D3DGADriver& driver, int index);
