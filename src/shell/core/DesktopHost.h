// The host services of the desktop program: real message boxes, file and text dialogs, the
// status bar's pane 0 and progress, the wait cursor, the project tree control, text measured in
// a window's font, and the message queue that holds input back during long operations.
#pragma once

#include "shell/core/InputCapture.h"
#include "shell/core/ShellWorkspace.h"
#include "shell/project/CVeskTree.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class QMainWindow;
class QProgressBar;
class QWidget;

// The workspace, whose frame titles are the main frame's to refresh.
class DesktopWorkspace : public ShellWorkspace {
public:
    void UpdateFrameTitles() override;
};

class DesktopHost : public HostServices {
public:
    DesktopHost();
    ~DesktopHost() override;

    int ShowMessage(const std::string& text, int kind, const std::string& caption) override;
    // Shown on the user-interface thread as soon as it is free.
    void PostMessage(const std::string& text, int kind, const std::string& caption) override;
    void PostMessageThen(const std::string& text, int kind, const std::string& caption,
                         std::function<void()> closed) override;
    void SetStatusPaneText(const std::string& text) override;
    void RepaintStatusBar() override;
    // A window is a handle from WindowHandle; 0 is the main window.
    int ClientWidth(HostWindow window) override;
    int TextWidth(HostWindow window, const std::string& text) override;
    bool IsProgressActive() override;
    void BeginProgress(const std::string& text, int lower, int upper) override;
    void StepProgress() override;
    void EndProgress() override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    bool HasMainFrame() override;
    bool RunFileDialog(FileDialogRequest& request, std::string& path) override;
    bool RunStringDialog(const std::string& prompt, const std::string& caption,
                         std::string& value) override;
    bool IsShiftDown() override;
    bool IsControlDown() override;
    bool IsAltDown() override;
    bool IsPrimaryButtonDown() override;
    bool IsSecondaryButtonDown() override;
    void Beep() override;
    // "Compression Options" over `owner`, or over the window that is modal now.
    bool ChooseCompressor(const std::vector<CompressorChoice>& choices,
                          CompressorSettings& settings, HostWindow owner) override;
    // A movie window of its own for each movie, owned by the main frame; false, opening none,
    // when the movie cannot be read or its first frame decoded.
    bool PlayMovie(const std::string& path) override;
    // The tree control while it exists; a recording stand-in once the window that showed it
    // is gone.
    ProjectTreeHost& ProjectTree() override;
    CVeskTree* TreeControl() const { return tree_; }
    // The tree for a new main frame: the one made with the host, or a fresh one when an earlier
    // frame took it down with it (a restart with the same host).
    CVeskTree* TreeForFrame();
    DesktopWorkspace& Workspace() override { return workspace_; }
    InputCapture& MessageQueue() override { return queue_; }

    // The main window owns the modals and its status bar shows pane 0 and the progress.
    void SetMainWindow(QMainWindow* window);
    QMainWindow* MainWindow() const { return mainWindow_; }
    // What puts a text into status pane 0 (and repaints it); without it the texts are only
    // recorded.
    void SetStatusPane(std::function<void(const std::string&)> write) {
        statusPane_ = std::move(write);
    }
    // A handle of the widget for ClientWidth and TextWidth.
    HostWindow WindowHandle(QWidget* widget);

    // Every question is answered at once, without a window, with No or else Cancel (OK where
    // that is the only button), and echoed to standard error with its answer.
    void SetAnswerNoToEverything(bool on) { answerNo_ = on; }
    // From now on the key and button state is this, not the devices'.
    void ScriptKeyState(bool shift, bool control, bool alt, bool primary, bool secondary);
    // From now on the key and button state is the handled mouse event's or the devices' again.
    void StopScriptingKeyState();

    // How often the program beeped.
    int Beeps() const { return beeps_; }
    // The message boxes shown, in order (also those answered without a window).
    std::vector<std::string> MessagesShown() const;
    // Every text put into status pane 0 or shown with the loading progress, in order.
    const std::vector<std::string>& StatusTexts() const { return statusTexts_; }

private:
    QWidget* Owner() const;
    void RecordMessage(const std::string& text);
    QWidget* Window(HostWindow window) const;

    QPointer<QMainWindow> mainWindow_;
    std::function<void(const std::string&)> statusPane_;
    QPointer<QProgressBar> progress_;
    QPointer<CVeskTree> tree_;
    DesktopWorkspace workspace_;
    InputCapture queue_;
    HeadlessProjectTree formerTree_;
    std::map<HostWindow, QPointer<QWidget>> windows_;
    HostWindow nextWindow_ = 1;
    mutable std::mutex messagesMutex_; // workers answered No also leave their messages
    std::vector<std::string> messages_;
    // The posted boxes waiting or shown, by text, with what runs once each has closed.
    struct PostedBox {
        std::string text;
        std::vector<std::function<void()>> closed;
    };
    std::mutex postedMutex_;
    std::vector<PostedBox> posted_;
    std::vector<std::string> statusTexts_;
    int waitCursorDepth_ = 0;
    int beeps_ = 0;
    bool progressActive_ = false;
    bool answerNo_ = false;
    struct KeyState {
        bool shift, control, alt, primary, secondary;
    };
    std::optional<KeyState> scriptedKeys_;
};
