// The nested status-bar text a long operation on a model shows while it runs.
#pragma once

#include "app/ShellMessages.h"
#include "foundation/VeskObject.h"
#include "platform/HostServices.h"

class ModelStatusText {
public:
    // The string-table text `stringId` with "%1" replaced by the model's name without folder
    // and extension.
    ModelStatusText(int stringId, const VeskObject& model) {
        Host().PushStatusText(FormatString1(LoadStringCopy(stringId), model.GetTitle()).CStr());
    }
    ~ModelStatusText() { Host().PopStatusText(); }
    ModelStatusText(const ModelStatusText&) = delete;
    ModelStatusText& operator=(const ModelStatusText&) = delete;
};
