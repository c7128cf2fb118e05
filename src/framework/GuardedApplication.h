// The application object of the desktop programs. An exception that leaves an event handler
// would end the program from inside the event loop; here the event's handling is abandoned at
// the loop's edge instead: what the operation changed in the documents is put back by the
// handlers registered for it, the user is told, and every view draws again.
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
// `abandon` runs when that event's handling threw, before the user is told, and must not
// throw; `told` runs once the user has closed the message (drawing may fail again there).
struct OperationRollback {
    std::function<void()> start;
    std::function<void()> abandon;
    std::function<void()> told;
};
void RegisterOperationRollback(OperationRollback rollback);
