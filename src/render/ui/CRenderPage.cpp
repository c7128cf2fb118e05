// What the render panel's pages share.
#include "render/ui/CRenderPage.h"

#include "render/ui/CRenderPanel.h"

void CRenderPage::OnOK() {
    window()->setFocus();
}

void CRenderPage::OnCancel() {
    window()->setFocus();
}

RenderFileInfo& CRenderPage::Settings() const {
    return panel_.Settings();
}
