// The group page's Offset, Scale and Rotate fields while a drag runs.
#include "model/GroupObject.h"

#include "platform/PropertyDialog.h"

namespace {

// Writes the running offset, scale and rotation of a drag into the Group page through one helper,
// which does nothing while another page is shown and repaints the panel once all three values are
// in.
constexpr int kGroupPropertyPage = 196;
constexpr int kOffsetFields[3] = {1073, 1074, 1075};
constexpr int kScaleFields[3] = {1076, 1077, 1078};
constexpr int kRotateFields[3] = {1048, 1053, 1056};

void ShowOnGroupPage(const int (&fields)[3], const Vec3& values) {
    PropertyDialogHost& panel = GetPropertyDialog();
    if (panel.ShownPageId() != kGroupPropertyPage)
        return;
    panel.SetItemFloat(fields[0], values.x);
    panel.SetItemFloat(fields[1], values.y);
    panel.SetItemFloat(fields[2], values.z);
    panel.RepaintNow();
}

} // namespace

void GroupObject::ShowOffset(const Vec3& offset) {
    ShowOnGroupPage(kOffsetFields, offset);
}

void GroupObject::ShowScale(const Vec3& factors) {
    // The scale fields are percentages: a factor of 1.25 shows as 125.
    ShowOnGroupPage(kScaleFields, factors * 100);
}

void GroupObject::ShowRotate(const Vec3& angles) {
    ShowOnGroupPage(kRotateFields, angles);
}
