// View Settings.
#include "shell/frame/CViewSettingsDlg.h"

#include "app/ViewNavigation.h"
#include "framework/DataExchange.h"
#include "render/RenderInfo.h"
#include "shell/frame/BarBitmaps.h"

#include <QLabel>
#include <QLineEdit>

#include <limits>

namespace {

// Connects the status panes, the dialog's edits and the view's numbers. A pane index picks the
// edit to focus, Fill copies the view's values into the members, and DoDataExchange moves them
// between members and edits. Nothing here writes back to the view, so the caller has to apply the
// members.
constexpr int kOffsetX = 1391;
constexpr int kOffsetY = 1392;
constexpr int kZoom = 151;
constexpr int kRotation1 = 1393;
constexpr int kRotation3 = 1394;
constexpr int kRotation2 = 1395;

// The edit each value pane stands for.
int EditOfPane(int pane) {
    switch (pane) {
    case 1:
        return kOffsetX;
    case 2:
        return kOffsetY;
    case 4:
        return kRotation1;
    case 5:
        return kRotation3;
    case 6:
        return kRotation2;
    case 8:
        return kZoom;
    default:
        return 0;
    }
}

} // namespace

bool IsViewSettingsPane(int paneIndex) {
    // EditOfPane returns 0 for panes without an edit, such as 3 and 7.
    return EditOfPane(paneIndex) != 0;
}

float LowestViewSettingsZoom() {
    return kSmallestZoom * 100.0f;
}

void CViewSettingsDlg::Fill(int paneIndex, const RenderInfo& view) {
    pane = paneIndex;
    offsetX = view.panX;
    offsetY = view.panY;
    // A zoom factor of 1.5 is shown as 150.
    zoom = view.Zoom() * 100.0f;
    // Angles are stored in index order, but pane 5 stands for rotation3 and pane 6 for rotation2.
    rotation1 = view.viewAngles[0];
    rotation2 = view.viewAngles[1];
    rotation3 = view.viewAngles[2];
}

bool CViewSettingsDlg::OnInitDialog() {
    for (int icon : {405, 406, 407, 269, 403, 404})
        if (auto* label = qobject_cast<QLabel*>(GetDlgItem(icon)))
            label->setPixmap(StatusPaneIcon(icon).pixmap(16, 16));
    CDialog::OnInitDialog();
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(EditOfPane(pane)));
    if (!edit)
        return true;
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    // False keeps the focus just set; the early return above leaves it to the dialog's default.
    return false;
}

void CViewSettingsDlg::DoDataExchange(CDataExchange& exchange) {
    DDX_Text(exchange, kOffsetX, offsetX);
    DDX_Text(exchange, kOffsetY, offsetY);
    DDX_Text(exchange, kZoom, zoom);
    // A zoom of 0 or below would leave the view without a scale.
    DDV_MinMaxFloat(exchange, zoom, LowestViewSettingsZoom(), std::numeric_limits<float>::max());
    DDX_Text(exchange, kRotation1, rotation1);
    DDX_Text(exchange, kRotation2, rotation2);
    DDX_Text(exchange, kRotation3, rotation3);
}
