// Holding user input back while long operations poll for it.
#include "shell/core/InputCapture.h"

#include "framework/VirtualKeys.h"
#include "platform/UserInterfaceThread.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>

#include <algorithm>

namespace {

// Types of held messages the polls never ask for by number.
constexpr int kMessageKeyUp = 0x0101;
constexpr int kMessageRightButtonUp = 0x0205;
constexpr int kMessageMouseWheel = 0x020a;
constexpr int kMessageOtherInput = 0x00ff;

// Every button but the right one counts as the left, the middle button included. The default case
// serves moves, the one other type that Translate passes in.
int MouseMessage(const QMouseEvent& event) {
    const bool right = event.button() == Qt::RightButton;
    switch (event.type()) {
    case QEvent::MouseButtonPress:
        return right ? kMessageRightButtonDown : kMessageLeftButtonDown;
    case QEvent::MouseButtonRelease:
        return right ? kMessageRightButtonUp : kMessageLeftButtonUp;
    case QEvent::MouseButtonDblClick:
        return right ? kMessageRightButtonDoubleClick : kMessageLeftButtonDoubleClick;
    default:
        return kMessageMouseMove;
    }
}

// The held message an input event stands for; 0 for events that are not user input.
QueuedMessage Translate(QEvent& event) {
    switch (event.type()) {
    case QEvent::KeyPress:
        return {kMessageKeyDown, VirtualKeyFromQt(static_cast<QKeyEvent&>(event).key())};
    case QEvent::KeyRelease:
        return {kMessageKeyUp, VirtualKeyFromQt(static_cast<QKeyEvent&>(event).key())};
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        const auto& mouse = static_cast<QMouseEvent&>(event);
        // Positions are kept in screen coordinates, rounded to whole pixels, because the
        // receiver's own coordinates would mean nothing to a poll that does not know the widget.
        const QPoint screen = mouse.globalPosition().toPoint();
        return {MouseMessage(mouse), 0, screen.x(), screen.y()};
    }
    case QEvent::Wheel:
        return {kMessageMouseWheel, 0};
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::ContextMenu:
        // These share one type, so a poll can find them by a range that includes it or by 0, 0,
        // but cannot tell them apart.
        return {kMessageOtherInput, 0};
    default:
        return {0, 0};
    }
}

bool InRange(int message, int first, int last) {
    // The bounds are inclusive, so equal bounds ask for one type. Only both being 0 means any; 0
    // with another upper bound is an ordinary range.
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

} // namespace

InputCapture::InputCapture() {
    // A filter on the application sees events before their receivers do, whichever object they are
    // meant for. The dispatcher's aboutToBlock signal comes when the event loop is about to wait,
    // which is the idle moment at which held input is handed out.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->installEventFilter(this);
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
            connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                    &InputCapture::DeliverHeldInput);
    }
}

InputCapture::~InputCapture() {
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool InputCapture::eventFilter(QObject* watched, QEvent* event) {
    // Input is held only inside a poll's own event round. Outside it, during a pause or while held
    // input is being handed out, events pass straight through.
    if (captureDepth_ == 0 || pauseDepth_ > 0 || delivering_)
        return false;
    // A key that would trigger a shortcut is claimed first, so the shortcut waits as well.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    const QueuedMessage message = Translate(*event);
    if (message.message == 0)
        return false;
    // Qt keeps ownership of the event and may destroy it after the filter returns, hence the
    // clone. The receiver is a QPointer because its widget may be deleted before the input is
    // handed out.
    std::lock_guard lock(mutex_);
    held_.push_back(
        {message, QPointer<QObject>(watched), std::unique_ptr<QEvent>(event->clone()), {}});
    return true;
}

void InputCapture::ProcessPendingEvents() {
    // A counter rather than a flag, since a handler run by processEvents may poll in turn; the
    // inner round's end must not stop the outer one from holding input.
    ++captureDepth_;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    --captureDepth_;
}

bool InputCapture::PeekMessage(int first, int last, bool remove, QueuedMessage* found) {
    // The events are processed before the lock is taken: the filter locks the same non-recursive
    // mutex when it holds an input, so doing this under the lock would block the thread on itself.
    if (IsUserInterfaceThread() && QCoreApplication::instance())
        ProcessPendingEvents();
    std::lock_guard lock(mutex_);
    for (auto held = held_.begin(); held != held_.end(); ++held) {
        if (!InRange(held->message.message, first, last))
            continue;
        if (found)
            *found = held->message;
        // The erase invalidates the iterator, so the loop must end here. Without removal the
        // message stays in front, and the same poll finds it again.
        if (remove)
            held_.erase(held);
        return true;
    }
    return false;
}

bool InputCapture::TakeKeyDown(int key) {
    if (IsUserInterfaceThread() && QCoreApplication::instance())
        ProcessPendingEvents();
    std::lock_guard lock(mutex_);
    for (auto held = held_.begin(); held != held_.end(); ++held) {
        if (held->message.message == kMessageKeyDown && held->message.key == key) {
            // Only the key-down is taken. The matching key-up, if held, stays in the queue and
            // reaches its widget later.
            held_.erase(held);
            return true;
        }
    }
    return false;
}

void InputCapture::VoidWaitingKeyCommands(const std::vector<int>& commands) {
    if (IsUserInterfaceThread() && QCoreApplication::instance())
        ProcessPendingEvents();
    std::lock_guard lock(mutex_);
    // The commands are added to those of earlier calls. A key held after this call carries no mark
    // from it, so its command still runs.
    for (HeldInput& held : held_)
        if (held.message.message == kMessageKeyDown)
            held.voidedCommands.insert(held.voidedCommands.end(), commands.begin(), commands.end());
}

bool InputCapture::IsVoidedKeyCommand(int command) {
    return deliveringVoided_ && std::find(deliveringVoided_->begin(), deliveringVoided_->end(),
                                          command) != deliveringVoided_->end();
}

bool InputCapture::DispatchNextMessage() {
    // Input met in this round goes to the held queue through the filter and can be seen by the
    // next poll.
    if (IsUserInterfaceThread() && QCoreApplication::instance())
        ProcessPendingEvents();
    return false;
}

void InputCapture::DeliverHeldInput() {
    if (captureDepth_ > 0 || pauseDepth_ > 0 || delivering_)
        return;
    // The queue is swapped out so that the receivers run without the lock; they may poll or open
    // dialogs, which would lock it again.
    std::deque<HeldInput> waiting;
    {
        std::lock_guard lock(mutex_);
        waiting.swap(held_);
    }
    // While this is set, a nested call returns at once and the filter holds nothing back, even if
    // a receiver starts to poll. That keeps the order and stops sent events from being queued
    // again.
    delivering_ = true;
    for (HeldInput& held : waiting) {
        // The receiver was deleted while its input waited, so that input is dropped.
        if (!held.receiver)
            continue;
        // A key runs its shortcut's command inside this send.
        deliveringVoided_ = &held.voidedCommands;
        QCoreApplication::sendEvent(held.receiver, held.event.get());
        // The pointer refers to an entry of the local queue and must not outlive the send; while
        // it is null, no command counts as voided.
        deliveringVoided_ = nullptr;
    }
    delivering_ = false;
}

std::size_t InputCapture::HeldCount() const {
    std::lock_guard lock(mutex_);
    return held_.size();
}
