// The Toolbars dialog: a check list of eight bars; each tick shows or hides its bar at once,
// and Cancel puts every bar back as it was when the dialog opened.
#pragma once

#include "framework/CDialog.h"
#include "platform/ids/ShellStringIds.h"

#include <array>
#include <cstdint>
#include <functional>

class QWidget;

// The bars the dialog lists, in its order.
constexpr int kToolbarsDialogBarCount = 8;

class CToolbarsDialog : public CDialog {
public:
    // `bars` in the dialog's order; `showBar` shows or hides one; `relayout` lays the frame out.
    CToolbarsDialog(const std::array<QWidget*, kToolbarsDialogBarCount>& bars,
                    std::function<void(QWidget*, bool)> showBar, std::function<void()> relayout,
                    QWidget* parent = nullptr);

    // Records the bars' visibility, runs the dialog, then shows the bars as the states say: the
    // final checks after OK, the recorded visibility after Cancel.
    int Run();

    std::array<std::int32_t, kToolbarsDialogBarCount> states{};

protected:
    bool OnInitDialog() override;
    bool OnControlNotify(int id, int code) override;
    void OnOK() override;

private:
    void ShowBarsAsChecked();

    std::array<QWidget*, kToolbarsDialogBarCount> bars_;
    std::function<void(QWidget*, bool)> showBar_;
    std::function<void()> relayout_;
};

// The caption string of each listed bar, in the dialog's order.
constexpr int kToolbarsDialogCaptions[kToolbarsDialogBarCount] = {
    kStringStandardBar,   kStringToolsBar,           kStringFrameBar,     kStringModeBar,
    kStringNavigationBar, kStringManipulatorModeBar, kStringLibrariesBar, kStringProjectWorkspace};
