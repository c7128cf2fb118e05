// The tangent bias of a control-point group's points: alpha, gamma and magnitude, set on the
// side the model's add direction picks, and on both sides of a smooth point.
#include "model/GroupObject.h"

#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/GroupViewSeam.h"

namespace {

constexpr int kBiasAlpha = 0;
constexpr int kBiasGamma = 1;
constexpr int kBiasMagnitude = 2;

float& BiasComponent(Vec3& triple, int component) {
    return component == kBiasAlpha ? triple.x : component == kBiasGamma ? triple.y : triple.z;
}

} // namespace

void GroupObject::SetBias(int component, float value) {
    const GroupViewSeam& seam = GetGroupViewSeam();
    if (seam.setMuscleBias && seam.setMuscleBias(*this, component, value))
        return;
    auto* model = dynamic_cast<FigureCache*>(GetParent());
    const bool firstIsPrimary = model && (model->modelFlags & kModelSplinePicking);
    for (ListNode* node = controlPoints; node; node = node->next) {
        ControlPoint& point = *node->item;
        Vec3& primary = firstIsPrimary ? point.bias1 : point.bias2;
        Vec3& other = firstIsPrimary ? point.bias2 : point.bias1;
        BiasComponent(primary, component) = value;
        if (point.flags & CP_SMOOTH)
            BiasComponent(other, component) = value;
    }
    InvalidateCPs(0);
    if (model)
        model->SetModified();
}

void GroupObject::SetBiasAlpha(float alpha) {
    SetBias(kBiasAlpha, alpha);
}

void GroupObject::SetBiasGamma(float gamma) {
    SetBias(kBiasGamma, gamma);
}

void GroupObject::SetBiasMagnitude(float magnitude) {
    SetBias(kBiasMagnitude, magnitude);
}
