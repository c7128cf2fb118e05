// A current mode with a leave hook and an enter hook run on every change, and the view mode that
// each render context carries: which layer of a model its view edits.
#pragma once

#include <cstdint>

class ModeContainer {
public:
    virtual ~ModeContainer() = default;
    // Runs OnLeave (old, new), stores the mode, then runs OnEnter (new, old); setting the
    // current mode again runs both hooks too.
    virtual void SetMode(int mode);
    virtual int GetMode() const { return mode_; }
    // True when the low 16 bits of `mode` are the current mode.
    virtual bool IsMode(int mode) const { return static_cast<std::uint16_t>(mode) == mode_; }
    virtual void OnEnter(int newMode, int oldMode);
    virtual void OnLeave(int oldMode, int newMode);

protected:
    std::uint16_t mode_ = 0;
};

// View modes: 1 modeling, 2 bones, 3 muscle, 4 skeletal.
enum ViewMode {
    kViewModeModeling = 1,
    kViewModeBones = 2,
    kViewModeMuscle = 3,
    kViewModeSkeletal = 4,
};

class ViewModeContainer : public ModeContainer {
public:
    // A view changing layer drops the open project's selection and refreshes the panel, even
    // when the object could be edited in the new layer; a context's first mode keeps it.
    void OnEnter(int newMode, int oldMode) override;
};
