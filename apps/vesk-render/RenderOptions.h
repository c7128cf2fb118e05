// The command line of vesk-render: what to open, what to render from it and how, each setting
// left unset taking the render settings' default.
#pragma once

#include "platform/Profile.h"

#include <cstdio>
#include <optional>
#include <string>

// Indexes of the quality choice, as the render settings keep it.
enum RenderQuality {
    kQualityDefault,
    kQualityWireframe,
    kQualityQuick,
    kQualityQuickWire,
    kQualityFinal
};

struct RenderOptions {
    // --help, -h or no argument at all: the usage text, nothing opened.
    bool help = false;
    std::string file;
    // ".tga": numbered Targa files; ".avi": one movie.
    std::optional<std::string> output;
    std::optional<int> start, end, step, width, height, fps, shutter, quality, blur;
    std::optional<float> aspect, gamma;
    std::optional<bool> alpha, antialias, dither, flat, reflections, shadows, bones, cps;
    // 0: one per core.
    int threads = 0;
    // Which choreography, model or camera to render; empty: the first.
    std::string chor, model, camera;
    // Export the model to this DXF file instead of rendering.
    std::optional<std::string> dxf;
};

// Reads the arguments after the program's name into `options`; false, with `error` a line that
// names the option and what is wrong with it, when they are not a valid command line.
bool ParseRenderOptions(int argc, const char* const* argv, RenderOptions& options,
                        std::string& error);

// Writes the usage text, every option with what it takes, to `out`.
void PrintRenderUsage(std::FILE* out);

// Writes the settings the command line gives into the render settings' section of `profile`,
// where the render context reads them, the output's format with its name.
void StoreRenderSettings(const RenderOptions& options, ProfileStore& profile);
