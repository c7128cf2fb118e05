// What the render panel's pages show and allow, apart from their widgets: the Status page's
// values at a clock reading, which Options controls a quality and a blur enable, the Output
// page's presets, and the names and formats Browse gives.
#pragma once

#include "foundation/String.h"
#include "render/output/RenderStatistics.h"

#include <string>

// ---- Status page
struct RenderStatusValues {
    std::string currentFrame;  // the render context's time, "%g"
    std::string currentTime;   // the current frame's time so far
    std::string averageTime;   // seconds per finished frame
    std::string elapsedTime;   // since Start
    std::string estimatedLeft; // the frames left at the pace so far
    int framePercent = 0;      // of the current frame
    int rangePercent = 0;      // of the whole range
};
// The values at `clock` seconds, with `frameProgress` (0 to 1) of the current frame done.
RenderStatusValues StatusValuesAt(double clock, const RenderStatistics::Counts& counts, float time,
                                  float frameProgress);

// ---- Options page
// Which Options controls a quality enables.
struct QualityEnables {
    bool bones = false;
    bool controlPoints = false;
    bool dither = false;
    bool antiAlias = false;
    bool reflections = false;
    bool shadows = false;
    bool streakBlur = false;
    bool flatShaded = false;
};
// From the draw flags the quality set; `defaultQuality` when "Default" is the checked radio.
QualityEnables EnablesForQuality(bool wireframe, bool shaded, bool final, bool defaultQuality);
// The strobe passes are offered with strobe blur only; the shutter with any blur.
bool StrobePassesEnabled(int blurType);
bool ShutterEnabled(int blurType);
// The shutter angle of the preset radios 0-3; -1 for "Custom Degree".
int ShutterPresetDegrees(int preset);

// ---- Output page
struct ResolutionPreset {
    int width, height;
    float aspect;
};
// The presets "&Mini" to "Pa&r" (0-5); false for "Custom" and others.
bool FindResolutionPreset(int index, ResolutionPreset& preset);
// The gamma the radios "None", "Monitor" and "NTSC" (0-2) put into the edit; false for
// "Custom".
bool FindGammaPreset(int index, float& gamma);

// Browse's default extension: what follows the last "." of the file's name, "tga" without one.
String DefaultImageExtension(const String& fileName);
// The chosen path with its own extension cut off and the chosen filter's put on.
String NameWithFilterExtension(const String& chosen, const String& filterExtension);
// The format an extension names ("TGA" 0, "AVI" 1, "MOV" 2, any case); `current` for others.
int FormatOfExtension(const String& extension, int current);
