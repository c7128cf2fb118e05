// The select-model dialog.
#include "modeler/ui/CSelectObjectDialog.h"

#include "app/Project.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "platform/PropertyDialog.h"

namespace {

const DialogTemplate& SelectModelDialogTemplate() {
    // Built at the first call and kept until the program ends, so the pointer that
    // FindSelectModelDialogResource hands out stays valid. The list ends at 7 + 172 = 179 and
    // Cancel at 129 + 50 = 179, which leaves both a right margin of 7 in the width of 186.
    static const DialogTemplate dialog = {
        kSelectModelDialog,
        "Choose A Model To Use",
        186,
        128,
        {{ControlKind::ListBox, kSelectModelList, "", 7, 7, 172, 94, 0},
         {ControlKind::PushButton, kIdOk, "OK", 75, 107, 50, 14, ControlStyle::Default},
         {ControlKind::PushButton, kIdCancel, "Cancel", 129, 107, 50, 14, 0}}};
    return dialog;
}

} // namespace

const DialogTemplate* FindSelectModelDialogResource(int id) {
    return id == kSelectModelDialog ? &SelectModelDialogTemplate() : nullptr;
}

CSelectObjectDialog::CSelectObjectDialog(VeskObject* first)
    : CDialog(kSelectModelDialog), firstObject(first) {}

bool CSelectObjectDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // rows_ grows in step with the list, because OnOK uses the row number as its index. Siblings
    // of other types get no row: a model, a folder and a model give rows 0 and 1.
    for (VeskObject* object = firstObject; object; object = object->GetNextSibling())
        if (auto* model = dynamic_cast<FigureCache*>(object)) {
            AddString(kSelectModelList, model->GetName().GetFileName().CStr());
            rows_.push_back(model);
        }
    SetCurSel(kSelectModelList, 0);
    return true;
}

bool CSelectObjectDialog::OnControlNotify(int id, int code) {
    // A double click goes through OnOK and so meets the same check of the row as the button.
    if (id == kSelectModelList && code == kNotifyDoubleClick) {
        OnOK();
        return true;
    }
    return CDialog::OnControlNotify(id, code);
}

void CSelectObjectDialog::OnOK() {
    const int row = GetCurSel(kSelectModelList);
    // An empty list has no valid row, so only Cancel can then close the dialog.
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return;
    chosenObject = rows_[row];
    CDialog::OnOK();
}

FigureCache* RunSelectModelDialog() {
    Project* project = GetCurrentProject();
    ObjectCacheContainer* objects = project ? project->GetObjectsFolder() : nullptr;
    if (!objects)
        return nullptr;
    CSelectObjectDialog dialog(objects->GetFirstChild());
    return dialog.DoModal() == kIdOk ? dialog.chosenObject : nullptr;
}
