// The installed answer of where the spline being drawn continues.
#include "model/EditSplineSeam.h"

namespace {

EditSplinePointQuery installed = nullptr;

} // namespace

void InstallEditSplinePointQuery(EditSplinePointQuery query) {
    installed = query;
}

ControlPoint* CurrentEditSplinePoint() {
    return installed ? installed() : nullptr;
}
