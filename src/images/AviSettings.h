// The movie compressor's settings, kept in the profile section "AVI", and the choice of
// compressor that edits them.
#pragma once

#include "images/FourCC.h"
#include "platform/HostServices.h"

#include <cstdint>
#include <vector>

// The four-character code of full frames without compression, "DIB ".
constexpr std::uint32_t kHandlerFullFrames = FourCC("DIB ");
static_assert(kHandlerFullFrames == 541215044);

// The flag of a compressor choice's settings that marks them valid.
constexpr std::int32_t kCompressorSettingsValid = 1;

// Process-wide; read at start-up and written at shut-down.
CompressorSettings& AviSettings();
void LoadAviSettings();
void SaveAviSettings();

// What the compressor choice offers: full frames, then every encoder that can be written into
// an AVI file, by name.
std::vector<CompressorChoice> AviCompressorChoices();
// Lets the user choose over `owner` (0: the main frame); the settings change only when the
// choice is confirmed.
void ChooseAviCompressor(HostWindow owner = 0);
