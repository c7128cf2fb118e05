// The Tip of the Day dialog: a heading, the current tip, "Next Tip" and the show-at-start-up
// switch, which only "Close" stores.
#pragma once

#include "app/TipOfTheDay.h"
#include "framework/CDialog.h"

#include <QString>

class CTipDlg : public CDialog {
public:
    // Reads the first tip to show from "Tips.txt" in `folder`.
    explicit CTipDlg(const QString& folder, QWidget* parent = nullptr);

    // The next tip, shown at once.
    void ShowNextTip();
    // Ends the dialog and stores the switch as "StartUp".
    void OnOK() override;

    const TipOfTheDay& Tips() const { return tips_; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& exchange) override;
    // The heading: white, the bulb picture and "Did you know...".
    void paintEvent(QPaintEvent* event) override;

private:
    TipOfTheDay tips_;
    int startUp_ = 0;
    std::string tip_;
};

// The bulb picture at the heading's left (bitmap 102).
QImage TipHeadingBitmap();
