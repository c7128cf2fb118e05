// The render panel's tab pages: the base every page shares, and the three pages the tabs make.
#pragma once

#include "framework/CDialog.h"

class CRenderPanel;
class RenderFileInfo;

// Page kinds of the tab table.
constexpr int kRenderPageOutput = 1;
constexpr int kRenderPageOptions = 2;
constexpr int kRenderPageStatus = 3;

class CRenderPage : public CDialog {
public:
    CRenderPage(int templateId, CRenderPanel& panel) : CDialog(templateId), panel_(panel) {}

    virtual int Kind() const = 0;
    // Every control that edits a setting, enabled or disabled; the dependent ones follow their
    // rules when enabled.
    virtual void EnableControls(bool) {}

    // Enter and Escape inside a page do not end it: the panel takes the focus.
    void OnOK() override;
    void OnCancel() override;

protected:
    CRenderPanel& Panel() const { return panel_; }
    RenderFileInfo& Settings() const;

private:
    CRenderPanel& panel_;
};

class CRenderOutputPage : public CRenderPage {
public:
    explicit CRenderOutputPage(CRenderPanel& panel);
    int Kind() const override { return kRenderPageOutput; }
    void EnableControls(bool enable) override;
    // FPS and Compression for movies only, Alpha Buffer for Targa files only.
    void UpdateFormatControls();
    // A preset's size into the edits and the settings.
    void SetResolution(int width, int height, float aspect);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& exchange) override;

private:
    void OnResolutionClicked(int id);
    void OnSizeEditLeft();
    void OnGammaClicked(int id);
    void OnBrowse();
    void ShowFileName();
    // The display buffer sized to the output, the preview and the window's layout.
    void RefreshImage(int redraw);

    bool exchanging_ = false;
};

class CRenderOptionPage : public CRenderPage {
public:
    explicit CRenderOptionPage(CRenderPanel& panel);
    int Kind() const override { return kRenderPageOptions; }
    void EnableControls(bool enable) override;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& exchange) override;

private:
    void OnQualityClicked();
    void OnBlurClicked();
};

class CRenderStatusPage : public CRenderPage {
public:
    explicit CRenderStatusPage(CRenderPanel& panel);
    int Kind() const override { return kRenderPageStatus; }
    // The values of the moment, and every finished frame's line not listed yet.
    void Refresh();
    // Empties the frame list.
    void ClearFrames();

protected:
    bool OnInitDialog() override;

private:
    // Lists the lines past those already listed, the last selected.
    void CatchUpFrames();
};
