// The Tools page of the Customize sheet: the user tools of the Tools menu as a list with their
// menu text, command, arguments and initial directory. The page edits copies; taking its values
// (leaving the page, or OK on it) hands them to the main frame and writes "Tools.dat", or deletes
// it when no tool is left.
#pragma once

#include "app/UserTools.h"
#include "framework/CPropertySheet.h"

#include <memory>
#include <vector>

// Controls of template 145.
constexpr int kControlToolList = 20563;
constexpr int kControlAddTool = 20564;
constexpr int kControlRemoveTool = 20565;
constexpr int kControlMoveToolUp = 20566;
constexpr int kControlMoveToolDown = 20567;
constexpr int kControlToolCommand = 20568;
constexpr int kControlToolMenuText = 20570;
constexpr int kControlToolArguments = 20571;
constexpr int kControlToolDirectory = 20572;

class CToolsPropertyPage : public CPropertyPage {
public:
    CToolsPropertyPage();

    // The main frame's list, which taking the values replaces (not owned).
    void SetUserToolList(std::vector<SECUserTool>* tools) { userTools_ = tools; }

    void OnSelectTool();
    void CommitCurrentTool();
    void OnAdd();
    void OnRemove();
    void OnMove(int step);
    // The buttons and edits enable themselves.
    void UpdateControls();
    // The tools the list holds now, in list order.
    std::vector<SECUserTool> ListedTools() const;

    bool OnSetActive() override;
    void OnCancel() override;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& exchange) override;

private:
    void FillPage();
    void TakeValues();
    void OnMenuTextChanged();
    void OnMenuTextLeft();
    int Selected();
    // Puts the entry's tool's text into its row.
    void RenameRow(int row);

    std::vector<SECUserTool>* userTools_ = nullptr;
    // The tool of each list entry, in list order.
    std::vector<std::unique_ptr<SECUserTool>> entries_;
    SECUserTool* editing_ = nullptr;
    bool filled_ = false;
    bool warningBlank_ = false;
};
