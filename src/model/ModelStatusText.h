// The nested status-bar text a long operation on a model shows while it runs.
#pragma once

#include "foundation/StringMessages.h"
#include "foundation/VeskObject.h"

class ModelStatusText {
public:
    // The string-table text `stringId` with "%1" replaced by the model's name without folder
    // and extension.
    ModelStatusText(int stringId, const VeskObject& model)
        : status_(FormatString1(LoadStringCopy(stringId), model.GetTitle()).CStr()) {}

private:
    StatusMessage status_;
};
