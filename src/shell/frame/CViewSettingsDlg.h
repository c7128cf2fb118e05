// View Settings: the active view's pan, zoom in percent and three angles as exact numbers, the
// edit of the status pane that was clicked focused and selected.
#pragma once

#include "framework/CDialog.h"

class RenderInfo;

class CViewSettingsDlg : public CDialog {
public:
    explicit CViewSettingsDlg(QWidget* parent = nullptr) : CDialog(272, parent) {}

    // The pane's index and the render context's pan, zoom x 100 and current angles.
    void Fill(int paneIndex, const RenderInfo& view);

    int pane = 0;
    float offsetX = 0;
    float offsetY = 0;
    float zoom = 0; // percent
    float rotation1 = 0;
    float rotation2 = 0;
    float rotation3 = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& exchange) override;
};

// The status panes whose click opens the dialog: 1, 2, 4, 5, 6 and 8.
bool IsViewSettingsPane(int paneIndex);
// The lowest zoom the dialog takes, in percent: the zoom drag's floor.
float LowestViewSettingsZoom();
