// The editors' registered answers to the workspace.
#include "shell/core/EditorWorkspaceAnswers.h"

namespace {

// Keeps the editors' answers in one list, which registration appends to and both busy queries walk
// from the front. The list is built on first use, so it exists whichever registration comes first.
std::vector<std::unique_ptr<EditorWorkspaceAnswers>>& Answers() {
    static std::vector<std::unique_ptr<EditorWorkspaceAnswers>> answers;
    return answers;
}

} // namespace

void RegisterWorkspaceAnswers(std::unique_ptr<EditorWorkspaceAnswers> answers) {
    // A null pointer is dropped here, because the loops below call through each entry unchecked.
    if (answers)
        Answers().push_back(std::move(answers));
}

const std::vector<std::unique_ptr<EditorWorkspaceAnswers>>& RegisteredWorkspaceAnswers() {
    return Answers();
}

bool EditorBusyInsideCommand() {
    for (const auto& answers : Answers())
        if (answers->BusyInsideCommand())
            return true;
    return false;
}

std::string EditorCloseWaitText() {
    for (const auto& answers : Answers())
        if (answers->BusyInsideCommand())
            return answers->CloseWaitText();
    return {};
}
