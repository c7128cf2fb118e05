// The model's edit history as the model sees it: something it owns and frees with itself. The
// modeler keeps the history's contents; engine code only ever drops it whole, when a change
// made outside the history would leave its records naming the wrong points or freed segments.
#pragma once

class GroupObject;

class ModelUndoList {
public:
    virtual ~ModelUndoList() = default;
    // A group of the model is about to go: records that would put points back into it forget it.
    virtual void ForgetGroup(const GroupObject& group) = 0;
};
