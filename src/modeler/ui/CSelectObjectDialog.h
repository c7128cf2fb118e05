// The dialog in which the user chooses one of the project's models: each model of the "Objects"
// folder listed by its file name.
#pragma once

#include "framework/CDialog.h"

#include <vector>

class FigureCache;
class VeskObject;

constexpr int kSelectModelDialog = 260;
constexpr int kSelectModelList = 185;

class CSelectObjectDialog : public CDialog {
public:
    // Lists the models of the sibling chain that starts at `first` (null lists nothing).
    explicit CSelectObjectDialog(VeskObject* first);

    // The model of the selected entry once OK was pressed; null until then.
    FigureCache* chosenObject = nullptr;
    VeskObject* firstObject = nullptr;

protected:
    bool OnInitDialog() override;
    bool OnControlNotify(int id, int code) override;
    // With no entry selected the dialog stays open.
    void OnOK() override;

private:
    // The model of each row of the list, in order.
    std::vector<FigureCache*> rows_;
};

// The dialog's template.
const DialogTemplate* FindSelectModelDialogResource(int id);

// Runs the dialog over the current project's models, with no parent: the chosen model, or null
// after Cancel (or with no project).
FigureCache* RunSelectModelDialog();
