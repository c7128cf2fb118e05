// The movie compressor's settings and their choice.
#include "images/AviSettings.h"

#include "foundation/ProfileHelpers.h"
#include "images/AviCodecs.h"

namespace {

// Keeps one process-wide record of compressor settings, moves it to and from the profile, and lets
// the user replace it. Loading and saving walk the same table of keys, so a field added there is
// both read and written; the handler is treated apart because it is unsigned.
const char* const kSection = "AVI";

// Ties a profile key to a settings field through a member pointer, with the value used when the
// key is absent.
struct Entry {
    const char* key;
    std::int32_t CompressorSettings::*field;
    std::int32_t defaultValue;
};

const Entry kEntries[] = {
    {"Key", &CompressorSettings::keyFrameEvery, 15},
    {"Quality", &CompressorSettings::quality, 7500},
    {"Bytes", &CompressorSettings::bytesPerSecond, 0},
    {"Flags", &CompressorSettings::flags, 0},
};

// The 64-bit parameter takes the unsigned handler and the signed fields alike without changing
// their value.
String DecimalText(std::int64_t value) {
    return String(std::to_string(value).c_str());
}

} // namespace

CompressorSettings& AviSettings() {
    static CompressorSettings settings{kHandlerFullFrames, 15, 7500, 0, 0};
    return settings;
}

void LoadAviSettings() {
    CompressorSettings& settings = AviSettings();
    settings.handler = static_cast<std::uint32_t>(
        PrefsReadInt(kSection, "Handler", static_cast<std::int32_t>(kHandlerFullFrames)));
    for (const Entry& entry : kEntries)
        settings.*entry.field = PrefsReadInt(kSection, entry.key, entry.defaultValue);
}

void SaveAviSettings() {
    const CompressorSettings& settings = AviSettings();
    PrefsWriteString(kSection, "Handler", DecimalText(settings.handler));
    for (const Entry& entry : kEntries)
        PrefsWriteString(kSection, entry.key, DecimalText(settings.*entry.field));
}

std::vector<CompressorChoice> AviCompressorChoices() {
    std::vector<CompressorChoice> choices{
        {kHandlerFullFrames, "Full Frames (Uncompressed)", false, false}};
    for (const CompressorChoice& encoder : AviEncoders())
        choices.push_back(encoder);
    return choices;
}

void ChooseAviCompressor(HostWindow owner) {
    // The dialog edits a copy, so a cancelled choice leaves the shared settings, including their
    // flags, as they were.
    CompressorSettings chosen = AviSettings();
    if (chosen.handler == 0)
        chosen.handler = kHandlerFullFrames;
    // The choice's record is marked valid, and its flags are what "Flags" keeps.
    chosen.flags = kCompressorSettingsValid;
    if (Host().ChooseCompressor(AviCompressorChoices(), chosen, owner))
        AviSettings() = chosen;
}
