// The event loop's edge: no exception passes it.
#include "framework/GuardedApplication.h"

#include "platform/HostServices.h"
#include "platform/UserMessages.h"
#include "platform/ids/StringIds.h"

#include <exception>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<OperationRollback>& Rollbacks() {
    static std::vector<OperationRollback> rollbacks;
    return rollbacks;
}

// How many events are being handled, one inside another's handler.
int depth = 0;
// What an inner event's handler threw: its operation is abandoned once the outermost event's
// handling returns, since the handlers on the way out still hold what a rollback would free.
std::exception_ptr pending;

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

// Every view draws again once the user has read the message: a draw that failed left its view
// half drawn. Should drawing fail again the views stay so; the user has just been told.
void AfterTelling() {
    try {
        for (const OperationRollback& rollback : Rollbacks())
            if (rollback.told)
                rollback.told();
        Host().Workspace().RedrawAllViews();
    } catch (...) {
    }
}

void Abandon(const std::exception_ptr& failure) {
    for (const OperationRollback& rollback : Rollbacks())
        if (rollback.abandon) {
            // One that fails after all leaves what it could not put back, and the others run.
            try {
                rollback.abandon();
            } catch (...) {
            }
        }
    // Posted: the box shows once the event loop runs again, not inside what was abandoned, and
    // a failure again while it waits or shows (a draw behind it) is told by the same box.
    Host().PostMessageThen(Describe(failure), kMessageInformation, LoadStringText(kStringAppTitle),
                           AfterTelling);
}

} // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    if (depth == 0)
        for (const OperationRollback& rollback : Rollbacks())
            if (rollback.start)
                rollback.start();
    ++depth;
    bool handled = true;
    try {
        handled = QApplication::notify(receiver, event);
    } catch (...) {
        // Caught where it left the handler, an inner event's too: Qt's own frames between the
        // handler and an outer event let nothing through safely.
        if (!pending)
            pending = std::current_exception();
    }
    --depth;
    if (depth == 0 && pending)
        Abandon(std::exchange(pending, nullptr));
    return handled;
}

void RegisterOperationRollback(OperationRollback rollback) {
    Rollbacks().push_back(std::move(rollback));
}
