// The services that engine code asks of the application shell: message boxes, status-bar
// texts, loading progress, the wait cursor, file dialogs and the keyboard state. The desktop
// application installs its own implementation; tests and command-line tools use HeadlessHost.
#pragma once

#include <string>

// Kinds of message box; the answers are kAnswer* below.
enum MessageKind {
    kMessageInformation = 0,
    kMessageOkCancel = 1,
    kMessageRetryCancel = 2,
    kMessageYesNo = 3,
    kMessageYesNoCancel = 4,
    kMessageAbortRetryIgnore = 5,
    kMessageYesNoCancel2 = 6,
    kMessageExclamation = 7,
};

enum MessageAnswer {
    kAnswerNo = 0, // also Abort
    kAnswerYes = 1, // also OK and Retry
    kAnswerCancel = -1,
    kAnswerIgnore = 2,
};

struct FileDialogRequest {
    std::string title;
    std::string filter;           // "Text|*.ext|...||" as the program writes filters
    std::string defaultExtension; // without the dot
    bool save = false;            // false: choose an existing file to open
};

class HostServices {
public:
    virtual ~HostServices() = default;

    // A message box; answers a MessageAnswer. The caption is the caption text itself.
    virtual int ShowMessage(const std::string& text, int kind, const std::string& caption) = 0;

    // The status-bar text. Scoped holders push a text and pop it when they end.
    virtual void PushStatusText(const std::string& text) = 0;
    virtual void PopStatusText() = 0;

    // The loading-progress display of the status bar.
    virtual bool IsProgressActive() = 0;
    virtual void BeginProgress(const std::string& text, int lower, int upper) = 0;
    virtual void StepProgress() = 0;
    virtual void EndProgress() = 0;

    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;

    // True while the main frame exists (progress is only shown then).
    virtual bool HasMainFrame() = 0;

    // A file dialog. `path` holds the proposed name on entry and the chosen path on success;
    // false when the user cancelled.
    virtual bool RunFileDialog(const FileDialogRequest& request, std::string& path) = 0;

    virtual bool IsShiftDown() = 0;
    virtual bool IsControlDown() = 0;
};

// The installed services; a HeadlessHost until the application installs its own.
HostServices& Host();

// Installs `services` (not owned; must outlive its use). Null restores the built-in headless host.
void InstallHostServices(HostServices* services);
