// The application object, its general preferences and the recent-project list.
#include "app/VeskApp.h"

#include "foundation/MemoryPool.h"
#include "foundation/ProfileHelpers.h"

#include <algorithm>

namespace {

// Holds the preferences that the program reads through GetApp and moves them between the profile
// and memory. One table drives both loading and saving of the on/off flags, which share an atomic
// word with the two-bit key mode. LoadPreferences also creates the two recent lists, so until it
// has run, adding a path does nothing and saving skips the lists. The memory limit takes effect
// only when ApplyMemoryLimit is called.
constexpr const char* kGeneral = "General";
// The position of the lowest bit of kAppKeyModeMask; the two must change together.
constexpr int kKeyModeShift = 12;
constexpr float kDefaultInterruptLimit = 0.2f;
constexpr std::int32_t kDefaultMemoryLimitKB = 16000;

// Indexed by key mode, so the order must follow KeyModeValue.
constexpr const char* kKeyModeNames[] = {"BONE", "BRANCH", "MODEL", "SCENE"};

struct FlagEntry {
    const char* entry;
    std::uint32_t flag;
    const char* defaultText;
};

// In the order they are read and written.
constexpr FlagEntry kFlagEntries[] = {
    {"Key Translate", kAppKeyTranslate, "ON"},
    {"Key Scale", kAppKeyScale, "ON"},
    {"Key Rotate", kAppKeyRotate, "ON"},
    {"Key Muscle", kAppKeyMuscle, "ON"},
    {"Reload Last Project At Startup", kAppReloadLastProject, "ON"},
    {"Snap To Grid", kAppSnapToGrid, "OFF"},
    {"Show Bias Handles", kAppShowBiasHandles, "OFF"},
    {"Limit Max Memory", kAppLimitMaxMemory, "OFF"},
    {"TV Safe", kAppTVSafe, "ON"},
    {"Title Safe", kAppTitleSafe, "OFF"},
    {"Interrupt Drawing", kAppInterruptDrawing, "OFF"},
};

CVeskApp* installedApp = nullptr;

} // namespace

CVeskApp::~CVeskApp() = default;

int CVeskApp::GetKeyMode() const {
    return static_cast<int>((ApplicationFlags & kAppKeyModeMask) >> kKeyModeShift);
}

// Replaces both bits in one exchange, so a reader on another thread never sees a half-changed
// mode. When another thread changes the word first, the failed exchange reloads `flags` and the
// new value is worked out again, keeping that thread's change. Mode 2 becomes 0x2000; higher bits
// are masked off, so 5 would give 0x1000, mode 1.
void CVeskApp::SetKeyMode(int keyMode) {
    std::uint32_t bits = (static_cast<std::uint32_t>(keyMode) << kKeyModeShift) & kAppKeyModeMask;
    std::uint32_t flags = ApplicationFlags;
    while (!ApplicationFlags.compare_exchange_weak(flags, (flags & ~kAppKeyModeMask) | bits)) {
    }
}

void CVeskApp::SetFlag(std::uint32_t flag, bool on) {
    if (on)
        ApplicationFlags |= flag;
    else
        ApplicationFlags &= ~flag;
}

void CVeskApp::LoadPreferences() {
    String keyMode;
    ProfileReadString(keyMode, kGeneral, "Key Mode", "MODEL");
    // Text that matches none of the names falls back to the model mode, like a missing entry.
    if (keyMode.Equals("BONE"))
        SetKeyMode(kKeyModeBone);
    else if (keyMode.Equals("BRANCH"))
        SetKeyMode(kKeyModeBranch);
    else if (keyMode.Equals("SCENE"))
        SetKeyMode(kKeyModeScene);
    else
        SetKeyMode(kKeyModeModel);

    for (const FlagEntry& item : kFlagEntries) {
        String text;
        ProfileReadString(text, kGeneral, item.entry, item.defaultText);
        // Any text other than ON clears the flag, even where the default is ON.
        SetFlag(item.flag, text.Equals("ON"));
    }

    // A negative wait would make the interruptible redraws wait for ever.
    InterruptLimit =
        std::max(0.0f, ProfileReadFloat(kGeneral, "Interrupt Limit", kDefaultInterruptLimit));
    MemoryLimit =
        static_cast<std::uint32_t>(ProfileReadInt(kGeneral, "Memory Limit", kDefaultMemoryLimitKB));

    RecentProjectList =
        std::make_unique<RecentFileList>(0, "Recent Project List", "Project%d", 5, 30);
    RecentProjectList->ReadList();
    RecentFiles = std::make_unique<RecentFileList>(0, "Recent File List", "File%d", 4, 30);
    RecentFiles->ReadList();
}

void CVeskApp::SavePreferences() {
    // The field is two bits wide, so the index stays within the four names.
    ProfileWriteString(kGeneral, "Key Mode", kKeyModeNames[GetKeyMode()]);
    for (const FlagEntry& item : kFlagEntries)
        ProfileWriteString(kGeneral, item.entry, HasFlag(item.flag) ? "ON" : "OFF");
    ProfileWriteFloat(kGeneral, "Interrupt Limit", InterruptLimit);
    ProfileWriteInt(kGeneral, "Memory Limit", static_cast<std::int32_t>(MemoryLimit));
    if (RecentProjectList)
        RecentProjectList->WriteList();
    if (RecentFiles)
        RecentFiles->WriteList();
}

void CVeskApp::ApplyMemoryLimit() const {
    // The cap keeps the byte count within 32 bits: 4194303 KB is 4294966272 bytes, and one KB more
    // would be 2^32.
    SetMemoryLimit(HasFlag(kAppLimitMaxMemory) ? std::min(MemoryLimit, kLargestPoolLimitKB)
                                               : kDefaultPoolLimitKB);
}

void CVeskApp::AddRecentProject(const String& path) {
    if (RecentProjectList)
        RecentProjectList->Add(path);
}

void CVeskApp::AddToRecentFileList(const String& path) {
    if (RecentFiles)
        RecentFiles->Add(path);
}

// The built-in object is made on the first call and has all flags off until its preferences are
// loaded.
CVeskApp& GetApp() {
    static CVeskApp builtIn;
    return installedApp ? *installedApp : builtIn;
}

void InstallApp(CVeskApp* app) {
    installedApp = app;
}
