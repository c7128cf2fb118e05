/*
 * Stands in for the user and the desktop: dialogs record what they were asked, then answer from
 * queues filled beforehand, one entry per dialog in the order scripted. Host() leads callers to
 * the installed services and falls back to one shared HeadlessHost. A single non-recursive mutex
 * guards the scripts and records, so a member that holds it must not call another that locks it,
 * and the unnamed namespace's helpers rely on their caller's lock. Answers have to be scripted
 * before the call that needs them.
 */
#include "platform/HeadlessHost.h"

#include "platform/QuestionDefaults.h"

#include <cstdio>

namespace {

HostServices* installedHost = nullptr;

// Takes the next scripted answer of a dialog into `text`; no answer, or nullopt, is a Cancel.
bool TakeTextAnswer(std::deque<std::optional<std::string>>& answers, std::string& text) {
    if (answers.empty())
        return false;
    // The entry leaves the queue even when it is nullopt, so a scripted Cancel serves one dialog
    // and the next dialog gets the next answer.
    std::optional<std::string> answer = std::move(answers.front());
    answers.pop_front();
    if (!answer)
        return false;
    // Reached only with a real answer; on a Cancel the caller's text keeps what it held.
    text = *answer;
    return true;
}

// Compares the whole value, so kMessageDefaultNo has to be cleared from `kind` first; each kind
// other than these two counts as a question.
bool AsksTheUser(int kind) {
    return kind != kMessageInformation && kind != kMessageExclamation;
}

// The button of a message box of `kind` that gives `answer`.
const char* AnswerButton(int kind, int answer) {
    // One answer code serves several sets of buttons: kAnswerYes reads OK, Retry or Yes depending
    // on the kind.
    switch (answer) {
    case kAnswerYes:
        return kind == kMessageOkCancel                                          ? "OK"
               : kind == kMessageRetryCancel || kind == kMessageAbortRetryIgnore ? "Retry"
                                                                                 : "Yes";
    case kAnswerNo:
        return kind == kMessageAbortRetryIgnore ? "Abort" : "No";
    case kAnswerIgnore:
        return "Ignore";
    default:
        return "Cancel";
    }
}

} // namespace

HeadlessHost& DefaultHeadlessHost() {
    static HeadlessHost host;
    return host;
}

HostServices& Host() {
    return installedHost ? *installedHost : DefaultHeadlessHost();
}

// Keeps the bare pointer without owning it: the services must live as long as they are installed.
// Null brings the default headless host back.
void InstallHostServices(HostServices* services) {
    installedHost = services;
}

int HeadlessHost::ShowMessage(const std::string& text, int kind, const std::string& caption) {
    // With the flag cleared, the record, AsksTheUser and AnswerButton all see the plain kind.
    // Negative kinds are left alone, as clearing a bit could turn one into a different value.
    if (kind >= 0)
        kind &= ~kMessageDefaultNo;
    std::lock_guard lock(mutex_);
    messages_.push_back({text, kind, caption});
    // With nothing scripted, a plain notice answers kAnswerYes whatever `defaultAnswer` says.
    int answer = AsksTheUser(kind) ? defaultAnswer : kAnswerYes;
    // A scripted answer wins over both defaults. Notices take one too, so a notice shown between
    // two questions uses up an entry.
    if (!messageAnswers_.empty()) {
        answer = messageAnswers_.front();
        messageAnswers_.pop_front();
    }
    // Nobody reads a question here to answer it: what is written is the answer the run took.
    if (echo_ && AsksTheUser(kind))
        std::fprintf(stderr, "%s [answered %s]\n", text.c_str(), AnswerButton(kind, answer));
    else if (echo_)
        std::fprintf(stderr, "%s\n", text.c_str());
    return answer;
}

void HeadlessHost::PostMessage(const std::string& text, int kind, const std::string& caption) {
    std::lock_guard lock(mutex_);
    messages_.push_back({text, kind, caption});
    if (echo_)
        std::fprintf(stderr, "%s\n", text.c_str());
}

void HeadlessHost::PostMessageThen(const std::string& text, int kind, const std::string& caption,
                                   std::function<void()> closed) {
    // PostMessage has released the mutex by the time it returns, so `closed` may call this host
    // again without a deadlock.
    PostMessage(text, kind, caption);
    if (closed)
        closed();
}

bool HeadlessHost::ChooseCompressor(const std::vector<CompressorChoice>& choices,
                                    CompressorSettings& settings, HostWindow) {
    std::lock_guard lock(mutex_);
    // Recorded before the answer is looked up, so a cancelled choice is listed in
    // CompressorChoicesShown too.
    compressorChoices_.push_back(choices);
    if (compressorAnswers_.empty())
        return false;
    std::optional<CompressorSettings> answer = compressorAnswers_.front();
    compressorAnswers_.pop_front();
    if (!answer)
        return false;
    settings = *answer;
    return true;
}

bool HeadlessHost::PlayMovie(const std::string& path) {
    std::lock_guard lock(mutex_);
    // The path is kept whatever the result, so a movie that is made to fail still appears in
    // MoviesPlayed.
    moviesPlayed_.push_back(path);
    return playMovieResult_;
}

void HeadlessHost::ScriptCompressorAnswer(std::optional<CompressorSettings> settings) {
    std::lock_guard lock(mutex_);
    compressorAnswers_.push_back(settings);
}

void HeadlessHost::SetPlayMovieResult(bool result) {
    std::lock_guard lock(mutex_);
    playMovieResult_ = result;
}

bool HeadlessHost::OpenInAssociatedProgram(const std::string& path) {
    std::lock_guard lock(mutex_);
    filesOpened_.push_back(path);
    return openProgramResult_;
}

void HeadlessHost::SetOpenProgramResult(bool result) {
    std::lock_guard lock(mutex_);
    openProgramResult_ = result;
}

std::vector<std::string> HeadlessHost::FilesOpenedInPrograms() const {
    std::lock_guard lock(mutex_);
    return filesOpened_;
}

std::vector<std::vector<CompressorChoice>> HeadlessHost::CompressorChoicesShown() const {
    std::lock_guard lock(mutex_);
    return compressorChoices_;
}

std::vector<std::string> HeadlessHost::MoviesPlayed() const {
    std::lock_guard lock(mutex_);
    return moviesPlayed_;
}

void HeadlessHost::SetStatusPaneText(const std::string& text) {
    std::lock_guard lock(mutex_);
    // StatusTexts gets every text set here, empty and repeated ones included; the steps after the
    // echo check only decide what is written out.
    statusTexts_.push_back(text);
    statusPane_ = text;
    if (!echo_)
        return;
    // An empty text ends all nesting, so an outer text shown again later is written again.
    if (text.empty()) {
        echoedStatus_.clear();
    } else if (echoedStatus_.size() >= 2 && echoedStatus_[echoedStatus_.size() - 2] == text) {
        // The text under the top has come back, so the inner one is over. After "Loading",
        // "Reading", "Loading" the stack goes from [Loading, Reading] to [Loading] and nothing is
        // written.
        echoedStatus_.pop_back();
    } else {
        echoedStatus_.push_back(text);
        std::fprintf(stderr, "%s\n", text.c_str());
    }
}

void HeadlessHost::RepaintStatusBar() {
    std::lock_guard lock(mutex_);
    ++statusRepaints_;
}

int HeadlessHost::ClientWidth(HostWindow window) {
    std::lock_guard lock(mutex_);
    // Uses find because operator[] would add an entry for a window that was only asked about; such
    // a window measures 0.
    auto found = clientWidths_.find(window);
    return found == clientWidths_.end() ? 0 : found->second;
}

int HeadlessHost::TextWidth(HostWindow, const std::string& text) {
    // Counts bytes: "abc" is 3 wide, and a character encoded in two bytes is 2 wide.
    return static_cast<int>(text.size());
}

void HeadlessHost::SetClientWidth(HostWindow window, int width) {
    std::lock_guard lock(mutex_);
    clientWidths_[window] = width;
}

bool HeadlessHost::IsProgressActive() {
    std::lock_guard lock(mutex_);
    return progressActive_;
}

void HeadlessHost::BeginProgress(const std::string& text, int, int) {
    std::lock_guard lock(mutex_);
    progressActive_ = true;
    // The text joins StatusTexts but StatusPaneText does not change. The step count is not reset
    // either, so it adds up over several runs.
    statusTexts_.push_back(text);
}

void HeadlessHost::StepProgress() {
    std::lock_guard lock(mutex_);
    if (progressActive_)
        ++progressSteps_;
}

void HeadlessHost::EndProgress() {
    std::lock_guard lock(mutex_);
    progressActive_ = false;
}

void HeadlessHost::BeginWaitCursor() {
    std::lock_guard lock(mutex_);
    ++waitCursorDepth_;
}

void HeadlessHost::EndWaitCursor() {
    std::lock_guard lock(mutex_);
    // A surplus end stays at 0 rather than going negative, so the next BeginWaitCursor still gives
    // a depth of 1.
    if (waitCursorDepth_ > 0)
        --waitCursorDepth_;
}

bool HeadlessHost::HasMainFrame() {
    std::lock_guard lock(mutex_);
    return hasMainFrame_;
}

bool HeadlessHost::RunFileDialog(FileDialogRequest& request, std::string& path) {
    std::lock_guard lock(mutex_);
    fileDialogs_.push_back(request);
    return TakeTextAnswer(fileAnswers_, path);
}

bool HeadlessHost::IsShiftDown() {
    std::lock_guard lock(mutex_);
    return shiftDown_;
}

bool HeadlessHost::IsControlDown() {
    std::lock_guard lock(mutex_);
    return controlDown_;
}

bool HeadlessHost::IsAltDown() {
    std::lock_guard lock(mutex_);
    return altDown_;
}

bool HeadlessHost::IsPrimaryButtonDown() {
    std::lock_guard lock(mutex_);
    return primaryDown_;
}

bool HeadlessHost::IsSecondaryButtonDown() {
    std::lock_guard lock(mutex_);
    return secondaryDown_;
}

void HeadlessHost::Beep() {
    std::lock_guard lock(mutex_);
    ++beeps_;
}

bool HeadlessHost::RunStringDialog(const std::string& prompt, const std::string& caption,
                                   std::string& value) {
    std::lock_guard lock(mutex_);
    // Has to come before TakeTextAnswer, which overwrites `value`; the record holds the text the
    // dialog opened with.
    stringDialogs_.push_back({prompt, caption, value});
    if (echo_)
        std::fprintf(stderr, "%s\n", prompt.c_str());
    return TakeTextAnswer(stringAnswers_, value);
}

void HeadlessHost::ScriptStringAnswer(std::optional<std::string> text) {
    std::lock_guard lock(mutex_);
    stringAnswers_.push_back(std::move(text));
}

std::vector<HeadlessHost::StringDialogRecord> HeadlessHost::StringDialogs() const {
    std::lock_guard lock(mutex_);
    return stringDialogs_;
}

int HeadlessHost::Beeps() const {
    std::lock_guard lock(mutex_);
    return beeps_;
}

void HeadlessHost::ScriptMessageAnswer(int answer) {
    std::lock_guard lock(mutex_);
    messageAnswers_.push_back(answer);
}

void HeadlessHost::ScriptFileDialogAnswer(std::optional<std::string> path) {
    std::lock_guard lock(mutex_);
    fileAnswers_.push_back(std::move(path));
}

// Sets both keys together, so a test that changes one has to pass the other's current state again.
void HeadlessHost::SetKeyState(bool shift, bool control) {
    std::lock_guard lock(mutex_);
    shiftDown_ = shift;
    controlDown_ = control;
}

void HeadlessHost::SetAltAndButtons(bool alt, bool primary, bool secondary) {
    std::lock_guard lock(mutex_);
    altDown_ = alt;
    primaryDown_ = primary;
    secondaryDown_ = secondary;
}

void HeadlessHost::SetHasMainFrame(bool hasMainFrame) {
    std::lock_guard lock(mutex_);
    hasMainFrame_ = hasMainFrame;
}

void HeadlessHost::SetEchoToStderr(bool echo) {
    std::lock_guard lock(mutex_);
    echo_ = echo;
}

std::vector<HeadlessHost::MessageRecord> HeadlessHost::Messages() const {
    // The copy is made under the lock, so the caller can go through it while other threads add
    // messages.
    std::lock_guard lock(mutex_);
    return messages_;
}

std::vector<std::string> HeadlessHost::StatusTexts() const {
    std::lock_guard lock(mutex_);
    return statusTexts_;
}

std::string HeadlessHost::StatusPaneText() const {
    std::lock_guard lock(mutex_);
    return statusPane_;
}

int HeadlessHost::StatusBarRepaints() const {
    std::lock_guard lock(mutex_);
    return statusRepaints_;
}

std::vector<FileDialogRequest> HeadlessHost::FileDialogs() const {
    std::lock_guard lock(mutex_);
    return fileDialogs_;
}

int HeadlessHost::ProgressSteps() const {
    std::lock_guard lock(mutex_);
    return progressSteps_;
}

int HeadlessHost::WaitCursorDepth() const {
    std::lock_guard lock(mutex_);
    return waitCursorDepth_;
}

void HeadlessHost::ClearRecords() {
    std::lock_guard lock(mutex_);
    // Unused answers are dropped along with the records; a leftover one would otherwise answer a
    // dialog in a later test.
    messageAnswers_.clear();
    fileAnswers_.clear();
    stringAnswers_.clear();
    stringDialogs_.clear();
    compressorAnswers_.clear();
    compressorChoices_.clear();
    moviesPlayed_.clear();
    // Results, key states and switches return to their initial values, so a test that needs others
    // must set them after this call.
    playMovieResult_ = true;
    filesOpened_.clear();
    openProgramResult_ = true;
    beeps_ = 0;
    // The tree, workspace and queue are emptied in place, so references obtained earlier from
    // ProjectTree, Workspace or MessageQueue stay valid.
    tree_.Clear();
    workspace_.Clear();
    queue_.Clear();
    messages_.clear();
    statusTexts_.clear();
    statusPane_.clear();
    statusRepaints_ = 0;
    clientWidths_.clear();
    fileDialogs_.clear();
    progressActive_ = false;
    progressSteps_ = 0;
    waitCursorDepth_ = 0;
    shiftDown_ = false;
    controlDown_ = false;
    altDown_ = primaryDown_ = secondaryDown_ = false;
    hasMainFrame_ = false;
    echo_ = false;
    defaultAnswer = kAnswerYes;
}
