// The desktop program's host services on Qt Widgets.
#include "shell/core/DesktopHost.h"

#include "foundation/FileDialogs.h"
#include "framework/CompressorDialog.h"
#include "framework/FileFilters.h"
#include "framework/MouseEventKeys.h"
#include "framework/MovieWindow.h"
#include "framework/TitleBarWidth.h"
#include "platform/QuestionDefaults.h"
#include "platform/UserInterfaceThread.h"
#include "shell/core/CVeskFileDialog.h"
#include "shell/frame/CMainFrame.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QInputDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QStatusBar>

#include <algorithm>
#include <cstdio>

namespace {

// Serves the engine's requests to the user through Qt widgets, and gives each request a defined
// result when no window may open. The dialog methods first check answerNo_ and the calling thread,
// then build a dialog over Owner() and run it inside a ModalScope, which lifts the input hold and
// the wait cursor for that time. A message box wanted by a worker thread goes through
// PostMessageThen to the interface thread's event loop and comes back into ShowMessage there.
// Widgets are held by QPointer, so a main window, tree or progress bar that Qt has destroyed reads
// as null.
struct MessageKindLook {
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    int closedAnswer; // what closing the box without a button answers
};

// Indexed directly by message kind: the rows must stay in the order of the kind values and reach
// up to kMessageExclamation, the highest kind ShowMessage lets through. The third column also
// answers for a worker, which gets it at once, before its box is shown.
const MessageKindLook kMessageKinds[] = {
    {QMessageBox::Information, QMessageBox::Ok, kAnswerYes},
    {QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel, kAnswerCancel},
    {QMessageBox::Question, QMessageBox::Retry | QMessageBox::Cancel, kAnswerCancel},
    {QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, kAnswerNo},
    {QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
     kAnswerCancel},
    {QMessageBox::Question, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore,
     kAnswerNo},
    {QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
     kAnswerCancel},
    {QMessageBox::Warning, QMessageBox::Ok, kAnswerYes},
};

// Folds the buttons into four answers: Retry counts as Yes and Abort as No, so callers test one
// set of values whatever the box looked like. A box closed without a button gives NoButton, which
// falls to the default.
int AnswerOf(QMessageBox::StandardButton button, int closedAnswer) {
    switch (button) {
    case QMessageBox::Ok:
    case QMessageBox::Yes:
    case QMessageBox::Retry:
        return kAnswerYes;
    case QMessageBox::No:
    case QMessageBox::Abort:
        return kAnswerNo;
    case QMessageBox::Cancel:
        return kAnswerCancel;
    case QMessageBox::Ignore:
        return kAnswerIgnore;
    default:
        return closedAnswer;
    }
}

// No where the box has it, else Cancel, else its only button.
int NoAnswer(int kind) {
    const QMessageBox::StandardButtons buttons = kMessageKinds[kind].buttons;
    if (buttons & QMessageBox::No)
        return kAnswerNo;
    if (buttons & QMessageBox::Cancel)
        return kAnswerCancel;
    // Only the Abort, Retry, Ignore box gets this far with an Abort button; it answers No, as
    // AnswerOf does for a real click on Abort.
    if (buttons & QMessageBox::Abort)
        return kAnswerNo;
    return kAnswerYes;
}

// fromStdString takes the bytes as UTF-8, so captions, prompts and paths passed to the host have
// to be UTF-8. Results go back through toStdString in the same encoding.
QString FromText(const std::string& text) {
    return QString::fromStdString(text);
}

// What a modal dialog needs while it runs: its user's input, even when it opened during a poll,
// and the arrow over it, even inside a wait.
class ModalScope {
public:
    // Construct it right before exec() and let it live until the dialog has returned. Whether a
    // wait is on is fixed here, so the destructor takes off exactly the cursor that was put on,
    // even if the wait depth changes while the dialog runs.
    ModalScope(InputCapture& capture, bool waiting)
        : pause_(capture), devicesKeys_(std::nullopt), waiting_(waiting) {
        if (waiting_)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~ModalScope() {
        if (waiting_)
            QApplication::restoreOverrideCursor();
    }
    // A copy would restore the override cursor a second time and so pop one that belongs to a
    // wait.
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    InputCapture::Pause pause_;
    // The dialog's user holds what the devices say, not what the view's event held.
    MouseEventKeysScope devicesKeys_;
    bool waiting_;
};

} // namespace

// The base class does its part first; without a main frame, as before start-up has made one,
// nothing more happens.
void DesktopWorkspace::UpdateFrameTitles() {
    ShellWorkspace::UpdateFrameTitles();
    // The engine asks this also when the project comes, goes or is renamed, which the frame's
    // own refresh (led by the modified mark) would miss.
    if (CMainFrame* frame = GetMainFrame()) {
        frame->OnUpdateFrameTitle(true);
        frame->UpdateFrameTitles();
    }
}

DesktopHost::DesktopHost() {
    TreeForFrame();
}

// The tree is held weakly. Once a frame is given the tree as a child and is destroyed, tree_ reads
// null and the next call makes a new one. The resolver captures this host, through which the tree
// turns window handles into widgets.
CVeskTree* DesktopHost::TreeForFrame() {
    if (!tree_) {
        tree_ = new CVeskTree;
        tree_->SetWindowResolver([this](HostWindow window) { return Window(window); });
    }
    return tree_;
}

DesktopHost::~DesktopHost() {
    // A tree with a parent is deleted by that parent; only one that no frame took over is still
    // the host's to delete.
    if (tree_ && !tree_->parent())
        delete tree_;
    // Qt keeps override cursors on a stack for the whole application, so waits still open here
    // would leave their cursor behind after the host has gone.
    while (waitCursorDepth_ > 0)
        EndWaitCursor();
}

ProjectTreeHost& DesktopHost::ProjectTree() {
    if (tree_)
        return *tree_;
    return formerTree_;
}

void DesktopHost::SetMainWindow(QMainWindow* window) {
    mainWindow_ = window;
}

// A running modal dialog comes first, so that a box opened from it is stacked over it and not
// behind it. The result is null when there is neither a modal nor a main window, and the dialog
// then has no parent.
QWidget* DesktopHost::Owner() const {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return mainWindow_;
}

int DesktopHost::ShowMessage(const std::string& text, int kind, const std::string& caption) {
    // The default-No flag travels in the same integer as the kind. Negative values are excluded
    // first, because their high bits are set and could pass for the flag; they end up as plain
    // information boxes below.
    const bool defaultNo = kind >= 0 && (kind & kMessageDefaultNo);
    if (defaultNo)
        kind &= ~kMessageDefaultNo;
    // The flag must be off by now: the kind is an index into kMessageKinds from here on.
    if (kind < 0 || kind > kMessageExclamation)
        kind = kMessageInformation;
    // Comes before the thread check, so a worker too gets its answer here and posts no box.
    if (answerNo_) {
        const int answer = NoAnswer(kind);
        RecordMessage(text);
        std::fprintf(stderr, "%s [answered %s]\n", text.c_str(),
                     answer == kAnswerNo       ? "No"
                     : answer == kAnswerCancel ? "Cancel"
                                               : "OK");
        return answer;
    }
    // A worker cannot wait for the user: the box is shown when the interface thread is free.
    if (!IsUserInterfaceThread()) {
        // Nothing is recorded on this path, as the posted call comes back through ShowMessage and
        // records the text then. The worker continues at once with the answer of a closed box: No
        // for a Yes/No question, Yes for a box with only OK.
        PostMessage(text, kind, caption);
        return kMessageKinds[kind].closedAnswer;
    }
    RecordMessage(text);
    const MessageKindLook& look = kMessageKinds[kind];
    QMessageBox box(look.icon, FromText(caption), FromText(text), look.buttons, Owner());
    if (defaultNo && (look.buttons & QMessageBox::No))
        box.setDefaultButton(QMessageBox::No);
    // A short text makes a box narrower than the program's name in its title.
    WidenToTitle(box);
    QApplication::beep();
    // Declared after the box and so destroyed before it: input capture and the wait cursor are
    // back in force as soon as the answer has been worked out.
    ModalScope modal(queue_, waitCursorDepth_ > 0);
    box.exec();
    return AnswerOf(box.standardButton(box.clickedButton()), look.closedAnswer);
}

void DesktopHost::PostMessage(const std::string& text, int kind, const std::string& caption) {
    PostMessageThen(text, kind, caption, {});
}

// Can be called from any thread. Posts with the same text share one box for as long as it waits or
// is open: the first post sets its kind and caption, later ones only add their closed callback.
// Three posts of one text thus show one box and then run up to three callbacks, in the order they
// were posted.
void DesktopHost::PostMessageThen(const std::string& text, int kind, const std::string& caption,
                                  std::function<void()> closed) {
    // Without a QApplication no box can be shown, so the post is dropped and its callback does not
    // run.
    QApplication* application = qobject_cast<QApplication*>(QApplication::instance());
    if (!application)
        return;
    {
        std::lock_guard lock(postedMutex_);
        auto same = std::find_if(posted_.begin(), posted_.end(),
                                 [&](const PostedBox& box) { return box.text == text; });
        const bool waiting = same != posted_.end();
        // The entry goes in under the same lock as the search. Two workers posting one text
        // together therefore cannot both find it absent and queue two boxes.
        if (!waiting)
            same = posted_.insert(posted_.end(), {text, {}});
        if (closed)
            same->closed.push_back(std::move(closed));
        if (waiting)
            return;
    }
    // Dropped should the host go first.
    QMetaObject::invokeMethod(
        &queue_,
        [this, text, kind, caption] {
            // Runs without the lock, because the box stays open as long as the user likes and
            // other threads must be able to post meanwhile. The entry stays in posted_ until the
            // box has closed, so a repeat during that time joins it.
            ShowMessage(text, kind, caption);
            std::vector<std::function<void()>> after;
            {
                // The entry is looked up afresh, since posts and removals during the box may have
                // moved the vector's elements. It is still there, as only this call removes it.
                std::lock_guard lock(postedMutex_);
                auto box =
                    std::find_if(posted_.begin(), posted_.end(),
                                 [&](const PostedBox& posted) { return posted.text == text; });
                after = std::move(box->closed);
                posted_.erase(box);
            }
            // The callbacks run after the entry is gone and the mutex free. One of them may post
            // again, even the same text, and gets a new box; under the lock that call would
            // deadlock.
            for (const std::function<void()>& run : after)
                run();
        },
        Qt::QueuedConnection);
}

void DesktopHost::RecordMessage(const std::string& text) {
    std::lock_guard lock(messagesMutex_);
    messages_.push_back(text);
}

// Returns a copy, as a worker may append to the list once the lock is released.
std::vector<std::string> DesktopHost::MessagesShown() const {
    std::lock_guard lock(messagesMutex_);
    return messages_;
}

// Texts from worker threads are neither recorded nor shown: statusTexts_ has no lock and belongs
// to the interface thread.
void DesktopHost::SetStatusPaneText(const std::string& text) {
    if (IsUserInterfaceThread())
        statusTexts_.push_back(text);
    if (statusPane_ && IsUserInterfaceThread())
        statusPane_(text);
}

void DesktopHost::RepaintStatusBar() {
    if (!mainWindow_ || !IsUserInterfaceThread())
        return;
    // repaint() draws at once, where update() would wait for the event loop, which a long
    // operation does not reach.
    if (QStatusBar* bar = mainWindow_->findChild<QStatusBar*>())
        bar->repaint();
}

// Asking again for a live widget gives the same handle. Handles count up from 1 and are not
// reused, and 0 stays free for the main window. The entry of a destroyed widget reads null, so a
// new widget at the same address is not taken for the old one.
HostWindow DesktopHost::WindowHandle(QWidget* widget) {
    for (auto& [handle, known] : windows_)
        if (known == widget)
            return handle;
    const HostWindow handle = nextWindow_++;
    windows_[handle] = widget;
    return handle;
}

// Null for an unknown handle and for a widget that has been destroyed; callers have to allow for
// both.
QWidget* DesktopHost::Window(HostWindow window) const {
    if (window == 0)
        return mainWindow_;
    auto found = windows_.find(window);
    return found == windows_.end() ? nullptr : found->second.data();
}

int DesktopHost::ClientWidth(HostWindow window) {
    QWidget* widget = Window(window);
    return widget ? widget->contentsRect().width() : 0;
}

// Without a live widget the application's font is measured, so the caller still gets a usable
// width.
int DesktopHost::TextWidth(HostWindow window, const std::string& text) {
    QWidget* widget = Window(window);
    const QFontMetrics metrics =
        widget ? widget->fontMetrics() : QFontMetrics(QApplication::font());
    return metrics.horizontalAdvance(FromText(text));
}

bool DesktopHost::IsProgressActive() {
    return progressActive_;
}

void DesktopHost::BeginProgress(const std::string& text, int lower, int upper) {
    // Set on any thread and even without a status bar: IsProgressActive tells that an operation is
    // running, not that a bar can be seen.
    progressActive_ = true;
    if (IsUserInterfaceThread())
        statusTexts_.push_back(text);
    if (!mainWindow_ || !IsUserInterfaceThread())
        return;
    QStatusBar* bar = mainWindow_->findChild<QStatusBar*>();
    if (!bar)
        return;
    // Made once and then reused by later operations. The status bar owns it, so it is made anew if
    // a new main window brings another bar.
    if (!progress_) {
        progress_ = new QProgressBar(bar);
        progress_->setObjectName(QStringLiteral("LoadingProgress"));
        progress_->setMaximumWidth(200);
        bar->addWidget(progress_);
    }
    // Keeps the range at least one step wide: 0 to 0 becomes 0 to 1, as Qt would show an empty 0
    // to 0 range as a busy indicator.
    progress_->setRange(lower, upper > lower ? upper : lower + 1);
    progress_->setValue(lower);
    progress_->setFormat(FromText(text));
    progress_->setTextVisible(true);
    progress_->show();
    progress_->repaint();
}

void DesktopHost::StepProgress() {
    // A hidden bar means the progress has ended, so late steps are ignored.
    if (!progress_ || !IsUserInterfaceThread() || !progress_->isVisible())
        return;
    // The bar wraps, as the readers step it without knowing how much is left.
    const int next = progress_->value() + 1;
    // With a range of 0 to 3 the value runs 0, 1, 2, 3 and then 0 again.
    progress_->setValue(next > progress_->maximum() ? progress_->minimum() : next);
}

void DesktopHost::EndProgress() {
    progressActive_ = false;
    if (progress_ && IsUserInterfaceThread())
        progress_->hide();
}

// Calls nest: each one pushes a cursor and needs its own EndWaitCursor. The depth also tells the
// dialogs whether they have to put an arrow over the wait.
void DesktopHost::BeginWaitCursor() {
    if (!IsUserInterfaceThread() || !QApplication::instance())
        return;
    ++waitCursorDepth_;
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void DesktopHost::EndWaitCursor() {
    // An end without a begin must not pop a cursor that someone else pushed.
    if (waitCursorDepth_ == 0 || !IsUserInterfaceThread())
        return;
    --waitCursorDepth_;
    QApplication::restoreOverrideCursor();
}

bool DesktopHost::HasMainFrame() {
    return mainWindow_ != nullptr;
}

// path is the proposal on entry and the choice on return. It and the request's filter index change
// only when the dialog is accepted; a false result leaves both as they were.
bool DesktopHost::RunFileDialog(FileDialogRequest& request, std::string& path) {
    if (answerNo_ || !IsUserInterfaceThread()) {
        if (answerNo_)
            std::fprintf(stderr, "%s [answered Cancel]\n", request.title.c_str());
        return false;
    }
    CVeskFileDialog dialog(Owner(), FromText(request.title), request.filter);
    dialog.SelectFilterIndex(request.filterIndex);
    if (request.save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.SetFolderMustExist((request.flags & kFileDialogPathMustExist) != 0);
        // Qt asks before overwriting by default, so the option is set when the request does not
        // want the prompt.
        dialog.setOption(QFileDialog::DontConfirmOverwrite,
                         (request.flags & kFileDialogOverwritePrompt) == 0);
        const std::string& extension = request.defaultExtension;
        // A default extension holding '*' or ';' is a filter pattern, such as "*.a;*.b", and
        // cannot be appended to a name; a plain "txt" can.
        if (!extension.empty() && extension.find_first_of("*;") == std::string::npos)
            dialog.setDefaultSuffix(FromText(extension));
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode((request.flags & kFileDialogFileMustExist) ? QFileDialog::ExistingFile
                                                                      : QFileDialog::AnyFile);
    }
    // A blank proposal (" ") leaves the name box empty.
    const QString proposed = FromText(path).trimmed();
    if (!proposed.isEmpty()) {
        const QFileInfo info(proposed);
        // "/work/a.txt" opens /work with a.txt proposed. A bare "a.txt" has no folder to offer,
        // and taking its absolute path would force the process's working directory on the dialog.
        if (proposed.contains(QLatin1Char('/')))
            dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
    ModalScope modal(queue_, waitCursorDepth_ > 0);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = dialog.selectedFiles().first().toStdString();
    request.filterIndex = dialog.SelectedFilterIndex();
    return true;
}

// value is both the text proposed and the result. It is left alone on Cancel, while an empty text
// confirmed with OK counts as an answer and returns true.
bool DesktopHost::RunStringDialog(const std::string& prompt, const std::string& caption,
                                  std::string& value) {
    if (answerNo_ || !IsUserInterfaceThread()) {
        if (answerNo_)
            std::fprintf(stderr, "%s [answered Cancel]\n", prompt.c_str());
        return false;
    }
    QInputDialog dialog(Owner());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(FromText(caption));
    dialog.setLabelText(FromText(prompt));
    dialog.setTextValue(FromText(value));
    ModalScope modal(queue_, waitCursorDepth_ > 0);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.textValue().toStdString();
    return true;
}

// Replaces all five states together and outranks both the handled mouse event and the devices
// until StopScriptingKeyState.
void DesktopHost::ScriptKeyState(bool shift, bool control, bool alt, bool primary, bool secondary) {
    scriptedKeys_ = KeyState{shift, control, alt, primary, secondary};
}

void DesktopHost::StopScriptingKeyState() {
    scriptedKeys_.reset();
}

// While a view handles a mouse event, the keys and buttons that went with it; otherwise the
// devices are asked at the moment of the call (the toolkit already reports the buttons as the
// user set them up).
bool DesktopHost::IsShiftDown() {
    if (scriptedKeys_)
        return scriptedKeys_->shift;
    if (const std::optional<MouseEventKeys> event = HandledMouseEventKeys())
        return event->shift;
    // queryKeyboardModifiers asks the window system itself, so a key pressed or let go during a
    // long operation is seen although its event has not been processed.
    return (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
}

bool DesktopHost::IsControlDown() {
    if (scriptedKeys_)
        return scriptedKeys_->control;
    if (const std::optional<MouseEventKeys> event = HandledMouseEventKeys())
        return event->control;
    return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
}

bool DesktopHost::IsAltDown() {
    if (scriptedKeys_)
        return scriptedKeys_->alt;
    if (const std::optional<MouseEventKeys> event = HandledMouseEventKeys())
        return event->alt;
    return (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier) != 0;
}

bool DesktopHost::IsPrimaryButtonDown() {
    if (scriptedKeys_)
        return scriptedKeys_->primary;
    if (const std::optional<MouseEventKeys> event = HandledMouseEventKeys())
        return event->primary;
    return (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
}

bool DesktopHost::IsSecondaryButtonDown() {
    if (scriptedKeys_)
        return scriptedKeys_->secondary;
    if (const std::optional<MouseEventKeys> event = HandledMouseEventKeys())
        return event->secondary;
    return (QGuiApplication::mouseButtons() & Qt::RightButton) != 0;
}

void DesktopHost::Beep() {
    ++beeps_;
    QApplication::beep();
}

bool DesktopHost::ChooseCompressor(const std::vector<CompressorChoice>& choices,
                                   CompressorSettings& settings, HostWindow owner) {
    // With nothing to choose from, the answer is the same as Cancel: false, and settings
    // untouched.
    if (answerNo_ || !IsUserInterfaceThread() || choices.empty()) {
        if (answerNo_)
            std::fprintf(stderr, "Compression Options [answered Cancel]\n");
        return false;
    }
    QWidget* window = Window(owner);
    // Owner() steps in when the handle leads to no live widget.
    CompressorDialog dialog(window ? window : Owner(), choices, settings);
    ModalScope modal(queue_, waitCursorDepth_ > 0);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    settings = dialog.Chosen();
    return true;
}

bool DesktopHost::PlayMovie(const std::string& path) {
    if (!IsUserInterfaceThread())
        return false;
    auto reader = std::make_unique<MovieReader>();
    // The first frame is decoded before any window is made, so an unreadable movie fails without
    // one flashing up.
    if (!reader->Open(path) || reader->ReadFrame(0) != MovieFrameResult::Frame)
        return false;
    const QString name = QFileInfo(FromText(path)).fileName();
    // A modal dialog (the render panel a movie comes from) would keep the window behind it and
    // shut out its buttons: the window belongs to the dialog while it is open, then to the main
    // window, where it stays as it is.
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    QWidget* owner = dialog ? static_cast<QWidget*>(dialog) : mainWindow_.data();
    auto* window = new MovieWindow(owner, std::move(reader), name);
    // Window managers stack a plain window under the dialogs of the program, whoever owns it;
    // a dialog's own dialog goes over it.
    if (dialog)
        window->setWindowFlags(Qt::Dialog);
    // The window is the connection's context, so closing the movie before the dialog drops the
    // connection. finished comes before the dialog is destroyed, in time to move the window out
    // from under a parent that would delete it.
    if (dialog)
        QObject::connect(dialog, &QDialog::finished, window, [window, main = mainWindow_] {
            // Position and visibility are read first because setParent hides the widget and may
            // move it. A window the user has already hidden stays hidden.
            const QRect placed = window->geometry();
            const bool shown = window->isVisible();
            window->setParent(main, Qt::Window);
            window->setGeometry(placed);
            if (shown)
                window->show();
        });
    window->ShowCentredAndPlay();
    return true;
}
