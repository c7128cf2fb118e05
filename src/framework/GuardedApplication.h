// The application object of the desktop programs. An exception that leaves an event handler
// would end the program from inside the event loop; here the event's handling is abandoned at
// the loop's edge instead: what the operation changed in the documents is put back by the
// handlers registered for it, and the user is told.
#pragma once

#include <QApplication>

#include <functional>

class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// What an operation started by one event of the event loop registers so that it can be taken
// back: `start` runs as each outermost event is handed out (it notes what the documents hold);
// `abandon` runs when that event's handling threw, before the user is told.
struct OperationRollback {
    std::function<void()> start;
    std::function<void()> abandon;
};
void RegisterOperationRollback(OperationRollback rollback);

// Tells the user that an operation was abandoned for `failure` (a lack of memory in the
// program's own words), after the rollbacks ran; for a handler that catches at a program's
// edge outside the event loop, too.
void AbandonOperation(const std::exception_ptr& failure);
