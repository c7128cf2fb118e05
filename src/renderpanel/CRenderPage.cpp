// What the render panel's pages share.
#include "renderpanel/CRenderPage.h"

#include "renderpanel/CRenderPanel.h"

void CRenderPage::OnOK() {
    window()->setFocus();
}

void CRenderPage::OnCancel() {
    window()->setFocus();
}

RenderFileInfo& CRenderPage::Settings() const {
    return panel_.Settings();
}
