// The pages of the three joint limits: the vector limits as percentages and the Euler limits in
// degrees, taken as they are typed; the spherical limits in degrees, taken when an edit is left
// and kept within each other.
#include "animation/ConstraintPanel.h"
#include "animation/PathConstraint.h"
#include "foundation/PageEdit.h"
#include "foundation/StringMessages.h"
#include "platform/HostServices.h"
#include "platform/PropertyDialog.h"
#include "platform/ids/AnimationStringIds.h"
#include "platform/ids/StringIds.h"

#include <algorithm>

namespace {

constexpr int kVectorLimitsPage = 215;
constexpr int kSphericalLimitsPage = 217;
constexpr int kEulerLimitsPage = 218;

// Minimum x, y, z, then maximum x, y, z: the vector and Euler pages' edits.
constexpr int kAxisLimitEdits[6] = {1023, 1025, 1032, 1039, 1042, 1046};

constexpr int kMinimumLatitudeEdit = 1182;
constexpr int kMinimumLongitudeEdit = 1181;
constexpr int kMinimumRollEdit = 1183;
constexpr int kMaximumLatitudeEdit = 1026;
constexpr int kMaximumLongitudeEdit = 1024;
constexpr int kMaximumRollEdit = 1033;

constexpr int kLatitude = 0;
constexpr int kLongitude = 1;
constexpr int kRoll = 2;

constexpr PropertyPageEntry kVectorLimitsPages[] = {{kStringGeneral, kVectorLimitsPage, 0}};
constexpr PropertyPageEntry kSphericalLimitsPages[] = {{kStringGeneral, kSphericalLimitsPage, 0}};
constexpr PropertyPageEntry kEulerLimitsPages[] = {{kStringGeneral, kEulerLimitsPage, 0}};

float TypedLimit(int control) {
    float value = 0;
    GetPropertyDialog().GetItemFloat(control, value);
    return value;
}

// The stored value of the edit: index 0-2 a minimum component, 3-5 a maximum; -1 for others.
int AxisLimitIndex(int control) {
    const int* found = std::find(std::begin(kAxisLimitEdits), std::end(kAxisLimitEdits), control);
    return found == std::end(kAxisLimitEdits) ? -1 : static_cast<int>(found - kAxisLimitEdits);
}

// Shows `scale` times the six stored x, y, z values on a page of axis limits.
template <int Count>
void ShowAxisLimits(const float (&minimum)[Count], const float (&maximum)[Count], float scale) {
    PropertyDialogHost& panel = GetPropertyDialog();
    for (int axis = 0; axis < 3; ++axis) {
        panel.SetItemFloat(kAxisLimitEdits[axis], minimum[axis] * scale);
        panel.SetItemFloat(kAxisLimitEdits[axis + 3], maximum[axis] * scale);
    }
}

// Every notification from one of the six edits stores its value at once; the handler still
// answers that it did not handle it.
template <int Count>
void TakeAxisLimit(Constraint& limits, float (&minimum)[Count], float (&maximum)[Count],
                   int control, float scale) {
    const int index = AxisLimitIndex(control);
    if (index < 0)
        return;
    float& stored = index < 3 ? minimum[index] : maximum[index - 3];
    const float typed = TypedLimit(control) / scale;
    if (stored == typed)
        return;
    // Limits are saved with the action: an unmarked action file would not be written.
    EditFromPage(
        limits, [&] { stored = typed; }, [&] { RedrawConstraintViews(limits); });
}

} // namespace

const PropertyPageEntry* VectorLimits::GetPropertyPages() const {
    return kVectorLimitsPages;
}

const PropertyPageEntry* SphericalLimits::GetPropertyPages() const {
    return kSphericalLimitsPages;
}

const PropertyPageEntry* EulerLimits::GetPropertyPages() const {
    return kEulerLimitsPages;
}

void VectorLimits::FillPropertyPanel(int dialogId) {
    PropertyDialogHost& panel = GetPropertyDialog();
    if (!panel.ShownPageId() || (dialogId != -1 && dialogId != panel.ShownPageId()))
        return;
    if (PanelShowsPage(dialogId, kVectorLimitsPage))
        ShowAxisLimits(minimum, maximum, 100);
    panel.RepaintNow();
}

int VectorLimits::HandleCommand(int id, int) {
    TakeAxisLimit(*this, minimum, maximum, id, 100);
    return 0;
}

void EulerLimits::FillPropertyPanel(int dialogId) {
    PropertyDialogHost& panel = GetPropertyDialog();
    if (!panel.ShownPageId() || (dialogId != -1 && dialogId != panel.ShownPageId()))
        return;
    if (PanelShowsPage(dialogId, kEulerLimitsPage))
        ShowAxisLimits(minimum, maximum, 1);
    panel.RepaintNow();
}

int EulerLimits::HandleCommand(int id, int) {
    TakeAxisLimit(*this, minimum, maximum, id, 1);
    return 0;
}

void SphericalLimits::FillPropertyPanel(int dialogId) {
    PropertyDialogHost& panel = GetPropertyDialog();
    if (!panel.ShownPageId() || (dialogId != -1 && dialogId != panel.ShownPageId()))
        return;
    if (PanelShowsPage(dialogId, kSphericalLimitsPage)) {
        panel.SetItemFloat(kMinimumLatitudeEdit, minimum[kLatitude]);
        panel.SetItemFloat(kMinimumLongitudeEdit, minimum[kLongitude]);
        panel.SetItemFloat(kMinimumRollEdit, minimum[kRoll]);
        panel.SetItemFloat(kMaximumLatitudeEdit, maximum[kLatitude]);
        panel.SetItemFloat(kMaximumLongitudeEdit, maximum[kLongitude]);
        panel.SetItemFloat(kMaximumRollEdit, maximum[kRoll]);
    }
    panel.RepaintNow();
}

int SphericalLimits::HandleCommand(int id, int notificationCode) {
    if (notificationCode != kNotifyKillFocus)
        return 0;
    const float typed = TypedLimit(id);
    float* stored = nullptr;
    float value = typed;
    switch (id) {
    case kMaximumLongitudeEdit:
        value = std::min(std::max(value, minimum[kLongitude]), 360.0f);
        stored = &maximum[kLongitude];
        break;
    case kMaximumLatitudeEdit:
        value = std::min(std::max(value, minimum[kLatitude]), 180.0f);
        stored = &maximum[kLatitude];
        break;
    case kMaximumRollEdit:
        value = std::min(std::max(value, minimum[kRoll]), 360.0f);
        stored = &maximum[kRoll];
        break;
    case kMinimumLongitudeEdit:
        value = std::max(std::min(value, maximum[kLongitude]), -180.0f);
        stored = &minimum[kLongitude];
        break;
    case kMinimumLatitudeEdit:
        value = std::min(value, maximum[kLatitude]);
        if (maximum[kLongitude] - minimum[kLongitude] < 180)
            value = std::max(value, -180.0f);
        stored = &minimum[kLatitude];
        break;
    case kMinimumRollEdit:
        value = std::max(std::min(value, maximum[kRoll]), -180.0f);
        stored = &minimum[kRoll];
        break;
    default:
        return 0;
    }
    bool latitudeRaised = false;
    EditFromPage(
        *this,
        [&] {
            const bool changed = *stored != value;
            *stored = value;
            const bool widensLongitude = id == kMaximumLongitudeEdit ||
                                         id == kMinimumLongitudeEdit || id == kMinimumLatitudeEdit;
            if (widensLongitude && maximum[kLongitude] - minimum[kLongitude] >= 180 &&
                minimum[kLatitude] < 0) {
                minimum[kLatitude] = 0;
                latitudeRaised = true;
            }
            return changed || latitudeRaised;
        },
        [this] { RedrawConstraintViews(*this); });
    // The edit shows the value as it was kept, within its limits, changed or not.
    FillPropertyPanel(-1);
    if (latitudeRaised)
        ShowMessageById(kStringNegativeLatitude, kMessageInformation);
    return 1;
}
