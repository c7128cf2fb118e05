// The Toolbars dialog.
#include "shell/frame/CToolbarsDialog.h"

#include "platform/UserMessages.h"

#include <QListWidget>

namespace {

// Runs a check list whose rows, captions, bars and states all share one index. Run copies the
// bars' visibility into the states, OnInitDialog turns these into ticks, and each change of a tick
// goes straight to the bars through the showBar callback. Only OnOK writes the ticks back to the
// states, so after any other ending Run's last loop restores what it recorded.
constexpr int kBarList = 1069;

} // namespace

CToolbarsDialog::CToolbarsDialog(const std::array<QWidget*, kToolbarsDialogBarCount>& bars,
                                 std::function<void(QWidget*, bool)> showBar,
                                 std::function<void()> relayout, QWidget* parent)
    : CDialog(195, parent), bars_(bars), showBar_(std::move(showBar)),
      relayout_(std::move(relayout)) {}

int CToolbarsDialog::Run() {
    // isHidden() tells whether the bar itself was hidden, so a bar inside a window not yet visible
    // still counts as shown.
    for (int index = 0; index < kToolbarsDialogBarCount; ++index)
        states[static_cast<std::size_t>(index)] =
            bars_[static_cast<std::size_t>(index)]->isHidden() ? 0 : 1;
    const int result = DoModal();
    for (int index = 0; index < kToolbarsDialogBarCount; ++index)
        showBar_(bars_[static_cast<std::size_t>(index)],
                 states[static_cast<std::size_t>(index)] != 0);
    return result;
}

bool CToolbarsDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kBarList))) {
        list->setFrameShadow(QFrame::Sunken);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        list->setUniformItemSizes(true);
    }
    for (int index = 0; index < kToolbarsDialogBarCount; ++index) {
        AddString(kBarList, LoadStringText(kToolbarsDialogCaptions[index]));
        SetItemCheck(kBarList, index, states[static_cast<std::size_t>(index)] != 0 ? 1 : 0);
    }
    return true;
}

void CToolbarsDialog::ShowBarsAsChecked() {
    for (int index = 0; index < kToolbarsDialogBarCount; ++index)
        showBar_(bars_[static_cast<std::size_t>(index)], GetItemCheck(kBarList, index) == 1);
}

bool CToolbarsDialog::OnControlNotify(int id, int code) {
    if (id == kBarList && code == kNotifyCheckChange) {
        ShowBarsAsChecked();
        return true;
    }
    if (id == kBarList && code == kNotifyDoubleClick) {
        const int item = GetCurSel(kBarList);
        // Without a selected row no tick flips, yet the bars are still applied and the frame laid
        // out.
        if (item >= 0)
            SetItemCheck(kBarList, item, GetItemCheck(kBarList, item) == 1 ? 0 : 1);
        ShowBarsAsChecked();
        relayout_();
        return true;
    }
    return CDialog::OnControlNotify(id, code);
}

void CToolbarsDialog::OnOK() {
    // The ticks are read before the dialog ends, because Run uses the states once DoModal returns.
    for (int index = 0; index < kToolbarsDialogBarCount; ++index)
        states[static_cast<std::size_t>(index)] = GetItemCheck(kBarList, index) == 1 ? 1 : 0;
    EndDialog(kIdOk);
}
