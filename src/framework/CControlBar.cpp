// Docking bars.
#include "framework/CControlBar.h"

#include "framework/ScreenFit.h"

#include <QChildEvent>
#include <QEvent>
#include <QTimer>

namespace {

const char* const kControlIdProperty = "veskControlId";
const char* const kOwnTipProperty = "veskOwnTip";

} // namespace

CControlBar::CControlBar(int id, const std::string& caption, QWidget* parent)
    : QDockWidget(QString::fromStdString(caption), parent), id_(id) {
    setObjectName(QStringLiteral("Bar%1").arg(id));
    // Once the floating window has the size it takes from the dock.
    connect(this, &QDockWidget::topLevelChanged, this, [this](bool floating) {
        if (floating)
            QTimer::singleShot(0, this, [this] { FitFloatingOnScreen(); });
    });
}

void CControlBar::FitFloatingOnScreen() {
    if (isFloating())
        FitTopLevelOnScreen(*this, {{}, true, {}, {}});
}

void CControlBar::SetControlId(QWidget* control, int id) {
    control->setProperty(kControlIdProperty, id);
}

void CControlBar::SetOwnTip(QWidget* control, const std::string& tip) {
    control->setToolTip(QString::fromStdString(tip));
    control->setProperty(kOwnTipProperty, !tip.empty());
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

bool CControlBar::InBarWindow(const QObject* watched) const {
    const auto* widget = qobject_cast<const QWidget*>(watched);
    return widget && widget->window() == window();
}

bool CControlBar::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ChildAdded:
        static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
        break;
    case QEvent::ToolTip:
        // A dialog the bar opened is a window of its own, whose controls keep their tips.
        if (!InBarWindow(watched))
            break;
        if (!toolTips_)
            return true;
        // The frame answers the request with the text of the control's id.
        if (const int id = GetControlId(watched);
            id != 0 && tipOf_ && !watched->property(kOwnTipProperty).toBool())
            if (auto* control = qobject_cast<QWidget*>(watched))
                control->setToolTip(QString::fromStdString(tipOf_(id)));
        break;
    case QEvent::StatusTip:
        if (!toolTips_ && InBarWindow(watched))
            return true;
        break;
    default:
        break;
    }
    return QDockWidget::eventFilter(watched, event);
}
