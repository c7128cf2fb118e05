// Docking bars.
#include "framework/CControlBar.h"

#include <QChildEvent>
#include <QEvent>

CControlBar::CControlBar(int id, const std::string& caption, QWidget* parent)
    : QDockWidget(QString::fromStdString(caption), parent), id_(id) {
    setObjectName(QStringLiteral("Bar%1").arg(id));
}

bool CControlBar::event(QEvent* event) {
    // Controls come and go with the bar's contents; each is watched for its tips.
    if (event->type() == QEvent::ChildAdded)
        static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
    return QDockWidget::event(event);
}

bool CControlBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ChildAdded)
        static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
    if (!toolTips_ && (event->type() == QEvent::ToolTip || event->type() == QEvent::StatusTip))
        return true;
    return QDockWidget::eventFilter(watched, event);
}
