// The engine's half of the application object: the preference flags and limits, the
// recent-project list, the command mode and the graphics driver, as the rest of the program
// reads them through GetApp. The desktop application derives its start-up from it.
#pragma once

#include "app/CommandModeContainer.h"
#include "app/RecentFileList.h"

#include <atomic>
#include <cstdint>
#include <memory>

class GADriver;
class String;

// Bits of CVeskApp::ApplicationFlags.
enum ApplicationFlag : std::uint32_t {
    kAppReloadLastProject = 0x0002,
    kAppSnapToGrid = 0x0004,
    kAppShowBiasHandles = 0x0008,
    kAppLimitMaxMemory = 0x0010,
    kAppTVSafe = 0x0020,
    kAppTitleSafe = 0x0040,
    kAppInterruptDrawing = 0x0080,
    kAppKeyTranslate = 0x0100,
    kAppKeyScale = 0x0200,
    kAppKeyRotate = 0x0400,
    kAppKeyMuscle = 0x0800,
    kAppKeyModeMask = 0x3000,
    kAppWorldSpace = 0x4000, // never stored: off at every start
};

// Values of the key mode, the two-bit field kAppKeyModeMask of the flags.
enum KeyModeValue { kKeyModeBone = 0, kKeyModeBranch = 1, kKeyModeModel = 2, kKeyModeScene = 3 };

// The pool limit when "Limit Max Memory" is off, in KB.
constexpr std::uint32_t kDefaultPoolLimitKB = 32704;
// The largest limit the pools can hold as a 32-bit byte count, in KB.
constexpr std::uint32_t kLargestPoolLimitKB = 4194303;

class CVeskApp {
public:
    CVeskApp() = default;
    virtual ~CVeskApp();
    CVeskApp(const CVeskApp&) = delete;
    CVeskApp& operator=(const CVeskApp&) = delete;

    // Section "General" and the recent-project list; missing entries give their defaults.
    void LoadPreferences();
    void SavePreferences();
    // The pool limit: MemoryLimit (at most kLargestPoolLimitKB) with "Limit Max Memory", else
    // kDefaultPoolLimitKB.
    void ApplyMemoryLimit() const;
    // Puts the path first in the recent-project list, when the list exists.
    void AddRecentProject(const String& path);
    // Puts the path first in the recent-file list of documents, when the list exists.
    void AddToRecentFileList(const String& path);

    int GetKeyMode() const;
    void SetKeyMode(int keyMode);
    bool HasFlag(std::uint32_t flag) const { return (ApplicationFlags & flag) != 0; }
    void SetFlag(std::uint32_t flag, bool on);

    // Created and owned by start-up; null before it and in headless runs.
    GADriver* Driver = nullptr;
    // Made by LoadPreferences.
    std::unique_ptr<RecentFileList> RecentProjectList;
    // The documents saved or opened last ("Recent File List"); made by LoadPreferences.
    std::unique_ptr<RecentFileList> RecentFiles;
    // Read by render workers while the user-interface thread toggles bits.
    std::atomic<std::uint32_t> ApplicationFlags{0};
    std::uint32_t MemoryLimit = 0; // KB
    // Seconds an interruptible redraw runs before the user may stop it (waited in steps of
    // InterruptLimit x 500 ms); never negative.
    float InterruptLimit = 0;
    CommandModeContainer CommandMode;
};

// The application object: the one installed, or a built-in one until then.
CVeskApp& GetApp();
// Installs `app` (not owned; must outlive its use); null restores the built-in object.
void InstallApp(CVeskApp* app);
