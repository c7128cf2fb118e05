// Choreography actions: construction with their member definition, the single ownership of
// their chor channels, the active test over the channels and the growth of their last ranges.
#include "choreography/ChorAction.h"

#include "choreography/ChorChannel.h"
#include "choreography/ScriptObject.h"
#include "foundation/StringMessages.h"
#include "platform/HostServices.h"
#include "platform/ids/ChoreographyStringIds.h"

ChorAction::ChorAction() {
    cache = &memberDefinition;
    memberDefinition.AddUser(this);
    SetName(LoadStringCopy(kStringChorAction));
}

ChorAction* ChorAction::ChorActionWithOwner(ScriptObject* owner) {
    ChorAction* action = new ChorAction;
    if (!action)
        return nullptr;
    if (owner) {
        // After the object's other actions: the walk of its actions, which binds and times
        // them, goes from one to the next and would not reach it past the object's bones.
        VeskObject* last = owner->firstAction;
        while (last && dynamic_cast<Action*>(last->GetNextSibling()))
            last = last->GetNextSibling();
        if (last)
            owner->InsertChildAfter(action, last);
        else
            owner->AppendChild(action);
        action->AddToProjectTree(false);
    }
    return action;
}

ChorAction::~ChorAction() {
    // The member definition would delete its users and its children; it has neither by the
    // time it goes.
    memberDefinition.RemoveUser(this);
    Host().Workspace().ClearChorDocActionRefs(*this);
    DeleteChain(GetFirstChild());
    memberDefinition.SetFirstChild(nullptr);
    cache = nullptr;
}

String ChorAction::GetTitle() const {
    return VeskObject::GetTitle();
}

void ChorAction::ChildLinked(VeskObject*) {
    memberDefinition.SetFirstChild(GetFirstChild());
}

void ChorAction::ChildRemoved(VeskObject* child) {
    VeskObject* first = GetFirstChild();
    memberDefinition.SetFirstChild(first == child ? child->GetNextSibling() : first);
}

bool ChorAction::UpdateActive(float sceneTime) {
    actionFlags &= ~kActionActive;
    bool changed = false;
    for (VeskObject* child = GetFirstChild(); child; child = child->GetNextSibling()) {
        auto* channel = dynamic_cast<ChorChannel*>(child);
        if (!channel)
            continue;
        if (channel->UpdateActiveFlag(sceneTime))
            changed = true;
        if (channel->IsActive())
            actionFlags |= kActionActive;
    }
    return changed;
}

void ChorAction::ExtendLastRanges(float frame) {
    for (VeskObject* child = GetFirstChild(); child; child = child->GetNextSibling()) {
        auto* channel = dynamic_cast<ChorChannel*>(child);
        FrameRange* last = channel ? channel->GetLastFrameRange() : nullptr;
        if (last && last->end >= memberDefinition.frameCount)
            last->end = frame;
    }
    memberDefinition.frameCount = ClampFrame(frame);
}
