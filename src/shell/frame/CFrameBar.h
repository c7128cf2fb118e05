// The workspace's clock: the Frame bar's buttons for the keyframing options and for stepping
// through frames, the frame-number edit whose text is the current frame of the whole workspace,
// and the scrub bar. Documents show their time here (SetFrame); the user sets it by typing a
// number or by dragging or clicking the scrub bar.
#pragma once

#include "shell/frame/CMainFrame.h"

#include <QScrollBar>

#include <cstdint>

class CControlBar;
class CVeskEdit;

// The frame scrubber: a horizontal scroll bar over the frames first..last whose page is sized
// so that the thumb stays a usable width; its highest position is the last frame.
class CVeskScrub : public QScrollBar {
public:
    explicit CVeskScrub(QWidget* parent);
    void SetFrameRange(int first, int last);
    int Page() const { return pageStep(); }
};

// Bit of CFrameBar::scrubTracking: the user drags the scrub bar's thumb.
constexpr std::uint32_t kScrubTracking = 0x1;
struct CommandUpdate;

class CFrameBar : public CVeskToolBar {
public:
    // Fills the Frame dock bar with the bar: its 21 buttons, the edit in place of button 17
    // and the scrub bar in place of button 12, range 1..30 at frame 1.
    static CFrameBar* CreateBar(CControlBar& dock, int toolTipsSetting);

    // The edit's text as a number; 0 while it holds none.
    float GetFrame() const;
    // Shows frame n in the edit (unless the user is typing there) and on the scrub bar (unless
    // its thumb is being dragged), then lets the panel's object follow the time, at once and
    // again once the event that changed the time is handled (its views then drew the scene
    // there). The frame is the workspace's, kept while a window without a time of its own
    // empties the edit.
    void SetFrame(int frame);
    // The edit and the scrub bar follow the updates of their commands: disabled, the edit shows
    // the text the update gives (a model has no time: none); enabled again, the workspace's
    // frame.
    void FollowCommands(const CommandUpdate& number, const CommandUpdate& scrub);
    // No project is open: there is no frame to come back to, and the next project's first
    // window shows frame 1, where its edits are keyed.
    void ForgetFrame() { frameText_ = kFirstFrameText; }

    // The wide layout shows the edit; the compact one, taken while the floating bar is taller
    // than wide, stacks the buttons and hides the edit. The scrub bar stays.
    void ExpandLayout();
    void CompactLayout();

    CVeskEdit& Edit() { return *edit_; }
    CVeskScrub& Scrub() { return *scrub_; }

    std::int32_t compact = 0;
    std::uint32_t scrubTracking = 0;

    // The scrub bar's input with the scroll code and thumb position: the frame it asks for goes
    // to the active document, or only to the bar when no view of ours is active.
    void OnScrub(int code, int position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CFrameBar(CControlBar& dock);
    void FitLayoutToDock();
    void FitSizePolicyToDock();
    // The object the property panel shows shows its values at the time now.
    void FillPanelAtTime();

    CControlBar& dock_;
    CVeskEdit* edit_ = nullptr;
    CVeskScrub* scrub_ = nullptr;
    QAction* editPlace_ = nullptr;
    static constexpr const char* kFirstFrameText = "1";
    QString frameText_ = kFirstFrameText;
    bool panelRefillQueued_ = false;
};
