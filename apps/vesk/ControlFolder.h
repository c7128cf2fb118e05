// A folder through which a test drives the running desktop program from outside, as the window
// system's input events cannot tell it where things lie or what it holds. Only active when the
// environment names the folder (VESK_CONTROL_FOLDER); a user's run never has one.
//
// The test writes "request" (whole, by a rename) holding "<number> <command> [argument]"; the
// program removes it, carries it out and writes "reply" (by a rename) holding "<number>" on its
// first line and the answer below. A number that is not one to nine digits is refused: the
// reply's first line is empty and the answer "bad request number". Commands:
//   ping              nothing: the answer shows that the program's event loop runs
//   geometry          WidgetGeometry()'s lines
//   redraw            every view drawn from scratch, RedrawEveryViewFromScratch()'s lines
//   report [FRAME]    the open project as `vesk --print [--frame FRAME]` reports it
//   selection         SelectionReport()'s lines
//   failtakes COUNT   the next COUNT takes of a point's cache record fail, as when memory
//                     runs out (0: none)
//   viewcheck         for every shown view "view\t" and ViewPlace()'s fields, its
//                     ViewCheckReport() (a renderer's picture written to the folder) and "end"
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class ControlFolder : public QObject {
public:
    // Starts watching when the environment names a folder; otherwise does nothing.
    ControlFolder();

private:
    void Poll();
    void WriteReply(const QString& answer);
    QString Answer(const QString& command, const QString& argument, const QString& number);
    QString ViewChecks(const QString& number) const;

    QString folder_;
    QTimer timer_;
};
