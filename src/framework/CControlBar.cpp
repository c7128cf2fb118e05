// Docking bars.
#include "framework/CControlBar.h"

#include <QChildEvent>
#include <QEvent>

namespace {

const char* const kControlIdProperty = "veskControlId";

} // namespace

CControlBar::CControlBar(int id, const std::string& caption, QWidget* parent)
    : QDockWidget(QString::fromStdString(caption), parent), id_(id) {
    setObjectName(QStringLiteral("Bar%1").arg(id));
}

void CControlBar::SetControlId(QWidget* control, int id) {
    control->setProperty(kControlIdProperty, id);
}

int CControlBar::GetControlId(const QObject* control) {
    return control ? control->property(kControlIdProperty).toInt() : 0;
}

QWidget* CControlBar::GetDlgItem(int id) const {
    for (QWidget* control : findChildren<QWidget*>())
        if (id != 0 && GetControlId(control) == id)
            return control;
    return nullptr;
}

bool CControlBar::event(QEvent* event) {
    // Controls come and go with the bar's contents; each is watched for its tips.
    if (event->type() == QEvent::ChildAdded)
        static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
    return QDockWidget::event(event);
}

bool CControlBar::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ChildAdded:
        static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
        break;
    case QEvent::ToolTip:
        if (!toolTips_)
            return true;
        // The frame answers the request with the text of the control's id.
        if (const int id = GetControlId(watched); id != 0 && tipOf_)
            if (auto* control = qobject_cast<QWidget*>(watched))
                control->setToolTip(QString::fromStdString(tipOf_(id)));
        break;
    case QEvent::StatusTip:
        if (!toolTips_)
            return true;
        break;
    default:
        break;
    }
    return QDockWidget::eventFilter(watched, event);
}
