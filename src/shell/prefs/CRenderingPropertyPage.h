// The Options sheet's Rendering page: the software renderer's switches and subdivision, and the
// display device with its render states. Leaving the page switches the device at once.
#pragma once

#include "app/OptionSettings.h"
#include "shell/prefs/CSettingsPropertyPage.h"

class CVeskView;
class D3DGADriver;

class CRenderingPropertyPage : public CSettingsPropertyPage {
public:
    CRenderingPropertyPage() : CSettingsPropertyPage(142) {}

    void ReadSettings() override;
    void ApplySettings() override;

    RenderingPageValues values;

protected:
    // Filling lists the driver's devices, the current one chosen. Reading initialises the
    // driver again on the chosen device, stores it, and rebuilds and redraws every open view.
    void DoDataExchange(CDataExchange& exchange) override;

private:
    void FillDevices(D3DGADriver& driver);
    void SwitchDevice(D3DGADriver& driver);
};

// The application's driver when it is the program's display driver; null otherwise.
D3DGADriver* GetDisplayDriver();
// The view makes its buffers again for its client area and will present all of it.
void RecreateViewBuffers(CVeskView& view);
// The same for every view of every open document.
void RecreateAllViewBuffers();
