// Host services without a screen: message boxes and dialogs answer from a script, everything
// that would be shown is recorded so that tests can read it back.
#pragma once

#include "platform/HeadlessShell.h"
#include "platform/HostServices.h"

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class HeadlessHost : public HostServices {
public:
    struct MessageRecord {
        std::string text;
        int kind;
        std::string caption;
    };

    int ShowMessage(const std::string& text, int kind, const std::string& caption) override;
    // Recorded with the message boxes.
    void PostMessage(const std::string& text, int kind, const std::string& caption) override;
    // Recorded as PostMessage records it; `closed` runs at once.
    void PostMessageThen(const std::string& text, int kind, const std::string& caption,
                         std::function<void()> closed) override;
    void SetStatusPaneText(const std::string& text) override;
    void RepaintStatusBar() override;
    // Windows measure one unit per character of text; a window's width is what a test set.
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
    bool IsShiftDown() override;
    bool IsControlDown() override;
    bool IsAltDown() override;
    bool IsPrimaryButtonDown() override;
    bool IsSecondaryButtonDown() override;
    void Beep() override;
    bool RunStringDialog(const std::string& prompt, const std::string& caption,
                         std::string& value) override;
    bool ChooseCompressor(const std::vector<CompressorChoice>& choices,
                          CompressorSettings& settings, HostWindow owner) override;
    bool PlayMovie(const std::string& path) override;
    // Recorded; starts nothing.
    bool OpenInAssociatedProgram(const std::string& path) override;
    HeadlessProjectTree& ProjectTree() override { return tree_; }
    HeadlessWorkspace& Workspace() override { return workspace_; }
    HeadlessMessageQueue& MessageQueue() override { return queue_; }

    struct StringDialogRecord {
        std::string prompt;
        std::string caption;
        std::string value; // the text the dialog opened with
    };

    // Scripting. A message box with no scripted answer answers `defaultAnswer`; a file dialog
    // with no scripted answer is cancelled.
    void ScriptMessageAnswer(int answer);
    void ScriptFileDialogAnswer(std::optional<std::string> path);
    // The text the next string dialog is left with through OK; nullopt: Cancel. A string dialog
    // with no scripted answer is cancelled.
    void ScriptStringAnswer(std::optional<std::string> text);
    // The settings the next compressor choice confirms; nullopt: Cancel. A choice with no
    // scripted answer is cancelled.
    void ScriptCompressorAnswer(std::optional<CompressorSettings> settings);
    // What PlayMovie answers; true until set.
    void SetPlayMovieResult(bool result);
    // What OpenInAssociatedProgram answers; true until set.
    void SetOpenProgramResult(bool result);
    void SetKeyState(bool shift, bool control);
    void SetAltAndButtons(bool alt, bool primary, bool secondary);
    void SetHasMainFrame(bool hasMainFrame);
    // Every message shown is written to standard error too, a question with the answer it got
    // ("Continue loading? [answered Yes]").
    void SetEchoToStderr(bool echo);
    void SetClientWidth(HostWindow window, int width);
    int defaultAnswer = kAnswerYes;

    // What was shown.
    std::vector<MessageRecord> Messages() const;
    std::vector<std::string> StatusTexts() const; // every text put into pane 0, in order
    std::string StatusPaneText() const;           // what pane 0 shows now
    int StatusBarRepaints() const;
    std::vector<FileDialogRequest> FileDialogs() const;
    std::vector<StringDialogRecord> StringDialogs() const;
    int Beeps() const;
    // The choices each compressor choice offered, in order.
    std::vector<std::vector<CompressorChoice>> CompressorChoicesShown() const;
    std::vector<std::string> MoviesPlayed() const;
    std::vector<std::string> FilesOpenedInPrograms() const;
    int ProgressSteps() const;
    int WaitCursorDepth() const;
    void ClearRecords();

private:
    mutable std::mutex mutex_;
    std::deque<int> messageAnswers_;
    std::deque<std::optional<std::string>> fileAnswers_;
    std::deque<std::optional<std::string>> stringAnswers_;
    std::vector<StringDialogRecord> stringDialogs_;
    std::deque<std::optional<CompressorSettings>> compressorAnswers_;
    std::vector<std::vector<CompressorChoice>> compressorChoices_;
    std::vector<std::string> moviesPlayed_;
    bool playMovieResult_ = true;
    std::vector<std::string> filesOpened_;
    bool openProgramResult_ = true;
    int beeps_ = 0;
    HeadlessProjectTree tree_;
    HeadlessWorkspace workspace_;
    HeadlessMessageQueue queue_;
    std::vector<MessageRecord> messages_;
    std::vector<std::string> statusTexts_;
    std::string statusPane_;
    int statusRepaints_ = 0;
    std::map<HostWindow, int> clientWidths_;
    std::vector<FileDialogRequest> fileDialogs_;
    bool progressActive_ = false;
    int progressSteps_ = 0;
    int waitCursorDepth_ = 0;
    bool shiftDown_ = false;
    bool controlDown_ = false;
    bool altDown_ = false;
    bool primaryDown_ = false;
    bool secondaryDown_ = false;
    bool hasMainFrame_ = false;
    bool echo_ = false;
    // The status texts said on standard error, outermost first: an outer text that shows again
    // when an inner one ends is not said a second time.
    std::vector<std::string> echoedStatus_;
};

// The headless host that Host() answers while no other is installed.
HeadlessHost& DefaultHeadlessHost();
