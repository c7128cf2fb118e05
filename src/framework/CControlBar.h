// A docking bar of the main frame: a window id, a caption, an object name that a saved layout
// finds it by, its controls addressed by control id, and whether they show tool tips and fly-by
// status texts. A bar that floats stays on the screen.
#pragma once

#include <QDockWidget>

#include <functional>
#include <string>

class CControlBar : public QDockWidget {
public:
    CControlBar(int id, const std::string& caption, QWidget* parent);

    int GetDlgCtrlID() const { return id_; }
    // Off: no control inside shows a tool tip or a status text; a dialog the bar opens keeps
    // its own.
    void SetToolTipsEnabled(bool on) { toolTips_ = on; }
    bool ToolTipsEnabled() const { return toolTips_; }
    // Where a control's tip comes from when it is asked for: the text for its control id,
    // unless the control has a tip of its own.
    void SetToolTipSource(std::function<std::string(int)> tipOf) { tipOf_ = std::move(tipOf); }

    // Gives a control of the bar its control id.
    static void SetControlId(QWidget* control, int id);
    // Gives a control a tip of its own, which the tip source does not replace; an empty tip
    // gives the control back to the source.
    static void SetOwnTip(QWidget* control, const std::string& tip);
    // The control id of a control; 0 for none.
    static int GetControlId(const QObject* control);
    // The control of the bar with that id, or null.
    QWidget* GetDlgItem(int id) const;

    // A floating bar larger than the screen's free area (the docked width of a bar across the
    // frame) shrinks to three quarters of it; one that lies partly off the screen moves onto it.
    void FitFloatingOnScreen();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The widget lies in the bar's own window, not in a dialog the bar opened.
    bool InBarWindow(const QObject* watched) const;

    int id_;
    bool toolTips_ = true;
    std::function<std::string(int)> tipOf_;
};
