// Holds back the repeats of a key held down for the commands a key starts once per press. The
// toolkit marks a repeat only when the window system's release and press that make it are both
// waiting when it reads the release; a program busy at that moment (a capture reading its
// device) gets the press as a new one. The two share one time stamp, which a person's release
// and next press never do.
#pragma once

#include <QObject>

#include <functional>
#include <map>

class QKeyEvent;

class HeldKeyRepeats : public QObject {
public:
    // Watches the application's key events; `startsOncePerPress` tells whether a key event's
    // combination starts such a command.
    HeldKeyRepeats(std::function<bool(const QKeyEvent&)> startsOncePerPress, QObject* parent);
    ~HeldKeyRepeats() override;

protected:
    // A repeat of such a key is claimed before it reaches a shortcut, and taken away.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool(const QKeyEvent&)> startsOncePerPress_;
    // Each key's last release: its time stamp.
    std::map<int, unsigned long long> releasedAt_;
};
