// The Options sheet: six pages in a fixed order (Global, Modeling, Action, Choreography,
// Channel, Rendering). It opens on the page it was closed on last time.
#pragma once

#include "shell/prefs/CSettingsPropertyPage.h"

#include <array>
#include <functional>
#include <memory>

class QWidget;

// Makes the page of an editor's slot of the sheet.
using SettingsPageFactory = std::function<std::unique_ptr<CSettingsPropertyPage>()>;

// Tab indices of the sheet.
constexpr int kOptionsGlobalPage = 0;
constexpr int kOptionsModelingPage = 1;
constexpr int kOptionsActionPage = 2;
constexpr int kOptionsChoreographyPage = 3;
constexpr int kOptionsChannelPage = 4;
constexpr int kOptionsRenderingPage = 5;
constexpr int kOptionsPageCount = 6;

// The model, choreography and channel editors give their pages to slots 1, 3 and 4; an empty
// factory gives the slot back. A slot without a page shows an empty tab with its caption.
void RegisterOptionsPage(int slot, SettingsPageFactory factory);

namespace options_sheet_detail {
// Owns the pages; the sheet lets go of them first, as a base constructed earlier dies later.
struct PageOwner {
    std::array<std::unique_ptr<CSettingsPropertyPage>, kOptionsPageCount> pages;
};
} // namespace options_sheet_detail

class CVK3DPropertySheet : private options_sheet_detail::PageOwner, public CPropertySheet {
public:
    // Starts on "Previous Options Page" of "General"; closing, by OK or Cancel, stores the page
    // the sheet was on.
    explicit CVK3DPropertySheet(QWidget* parent = nullptr);

    CSettingsPropertyPage& Page(int index) { return *pages[static_cast<std::size_t>(index)]; }
};

// The Options command: the pages read their settings, the sheet runs, and only after OK the
// pages apply theirs, every view's buffers are made again (so new render states show) and every
// open document redraws.
void RunOptionsSheet(QWidget* parent = nullptr);
