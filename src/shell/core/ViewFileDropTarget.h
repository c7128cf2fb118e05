// Files dragged from the desktop onto a view are offered to the view as a library window's
// file drags are: the view says whether it takes the file and takes it at the drop point.
#pragma once

#include <QObject>

class CVeskView;
class QWidget;

class ViewFileDropTarget : public QObject {
public:
    // Owned by `window`, the view's widget, which then takes drops of local files.
    ViewFileDropTarget(QWidget& window, CVeskView& view);

protected:
    // A drag of local files over the window stays with it: a file the view refuses shows the
    // no-drop cursor rather than falling through to the windows behind.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CVeskView& view_;
};
