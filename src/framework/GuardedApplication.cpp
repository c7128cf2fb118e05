// The event loop's edge: no exception passes it.
#include "framework/GuardedApplication.h"

#include "platform/HostServices.h"
#include "platform/UserMessages.h"

#include <exception>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr int kStringOutOfMemory = 303;

std::vector<OperationRollback>& Rollbacks() {
    static std::vector<OperationRollback> rollbacks;
    return rollbacks;
}

// How many events are being handled, one inside another's handler.
int depth = 0;

std::string Describe(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        return LoadStringText(kStringOutOfMemory);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return LoadStringText(kStringOutOfMemory);
    }
}

} // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    if (depth == 0)
        for (const OperationRollback& rollback : Rollbacks())
            if (rollback.start)
                rollback.start();
    ++depth;
    try {
        const bool handled = QApplication::notify(receiver, event);
        --depth;
        return handled;
    } catch (...) {
        // Caught where it left the handler, an inner event's too: Qt's own frames between the
        // handler and an outer event let nothing through safely.
        --depth;
        AbandonOperation(std::current_exception());
        return true;
    }
}

void RegisterOperationRollback(OperationRollback rollback) {
    Rollbacks().push_back(std::move(rollback));
}

void AbandonOperation(const std::exception_ptr& failure) {
    for (const OperationRollback& rollback : Rollbacks())
        if (rollback.abandon)
            rollback.abandon();
    // Posted: the box shows once the event loop runs again, not inside what was abandoned.
    Host().PostMessage(Describe(failure), kMessageInformation, LoadStringText(kStringAppTitle));
}
