// A docking bar of the main frame: a window id, a caption, an object name that a saved layout
// finds it by, and whether its controls show tool tips and fly-by status texts.
#pragma once

#include <QDockWidget>

#include <string>

class CControlBar : public QDockWidget {
public:
    CControlBar(int id, const std::string& caption, QWidget* parent);

    int GetDlgCtrlID() const { return id_; }
    // Off: no control inside shows a tool tip or a status text.
    void SetToolTipsEnabled(bool on) { toolTips_ = on; }
    bool ToolTipsEnabled() const { return toolTips_; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int id_;
    bool toolTips_ = true;
};
