// The thread's message queue on the toolkit: while a long operation polls it, user input is held
// back from the widgets and kept in order, so that the operation can see keys and clicks that
// came meanwhile; what it leaves there reaches its widgets once the program is idle again.
#pragma once

#include "platform/HostServices.h"

#include <QObject>
#include <QPointer>

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class QEvent;

class InputCapture : public QObject, public MessageQueueHost {
public:
    InputCapture();
    ~InputCapture() override;

    // Lets the toolkit deliver what is pending (input is held), then looks for a held message
    // whose type lies in [first, last] (0, 0: any). From other threads only what is already held
    // is looked at.
    bool PeekMessage(int first, int last, bool remove, QueuedMessage* found) override;
    // Lets the toolkit deliver what is pending, as PeekMessage does, then looks through all that
    // is held.
    bool TakeKeyDown(int key) override;
    // Marks the key-downs held, those the toolkit still has pending among them.
    void VoidWaitingKeyCommands(const std::vector<int>& commands) override;
    // Only while held input is handed out.
    bool IsVoidedKeyCommand(int command) override;
    // Handles every pending message but input, which stays held; always false, so that a pump
    // loop ends after one round.
    bool DispatchNextMessage() override;

    // Hands the held input to its widgets, in order; not while a poll or a pause is going on.
    void DeliverHeldInput();

    // For as long as it lives, input reaches the widgets again and nothing held is handed out:
    // a modal dialog opened while an operation polls (a worker's message shown during the poll)
    // must hear its user.
    class Pause {
    public:
        explicit Pause(InputCapture& capture) : capture_(capture) { ++capture_.pauseDepth_; }
        ~Pause() { --capture_.pauseDepth_; }
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        InputCapture& capture_;
    };
    std::size_t HeldCount() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct HeldInput {
        QueuedMessage message;
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
        std::vector<int> voidedCommands;
    };

    void ProcessPendingEvents();

    mutable std::mutex mutex_;
    std::deque<HeldInput> held_;
    int captureDepth_ = 0;
    int pauseDepth_ = 0;
    bool delivering_ = false;
    // The commands voided for the input being handed out now.
    const std::vector<int>* deliveringVoided_ = nullptr;
};
