// A placed object's own choreography action: the keys set on the object directly in a
// choreography. It carries its action definition inside itself and runs in chor frames; its
// children are the chor channels of the object's animated bones, in name order.
#pragma once

#include "animation/Action.h"
#include "animation/ActionCache.h"

class ObjectRegistry;

class ChorAction : public Action {
public:
    static constexpr int kTypeId = 46;

    // The object factory's form: the member definition as its cache, with this action as its
    // one user, named "Choreography Action".
    ChorAction();
    // The same, appended as `owner`'s last child (which makes it the owner's choreography
    // action) and given its tree item. Null when memory runs out.
    static ChorAction* ChorActionWithOwner(ScriptObject* owner);
    // Open choreography documents forget it; its chor channels and everything below them are
    // deleted once, here: the member definition only sees them.
    ~ChorAction() override;

    int GetTypeId() const override { return kTypeId; }
    // The plain title: a choreography action shows no frame range.
    String GetTitle() const override;
    bool CanRename() const override { return false; }
    int GetTreeImage() const override { return 3; }
    int GetContextMenuId() const override { return 270; }
    // Its range lives in its channels: no page of a placed action's.
    const PropertyPageEntry* GetPropertyPages() const override {
        return VeskBaseObject::GetPropertyPages();
    }
    void Select() override {}
    void Deselect() override {}
    // The member definition's first child follows this action's.
    void ChildLinked(VeskObject* child) override;
    void ChildRemoved(VeskObject* child) override;

    // Each chor channel's active bit for the chor frame; the action is active when any channel
    // is. True when any channel's bit changed.
    bool UpdateActive(float sceneTime) override;
    float ActionToSceneTime(float actionTime) const override { return actionTime; }
    float SceneToActionTime(float sceneTime) const override { return sceneTime; }

    // ---- the "CHORACTION" section (ChorActionFile.cpp)
    bool Save(VeskStream& stream) override;
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;

    // The chor grew to `frame`: every channel's last range that reached the member
    // definition's frame count ends at `frame`, and the definition takes the new count.
    void ExtendLastRanges(float frame);

    // Its own definition; `cache` points here.
    ActionCache memberDefinition;

private:
    void FollowFirstChild(VeskObject* first);
};

// "CHORACTION" on placed objects and "CHORCHANNEL" in choreography actions.
void RegisterChorActionKinds(ObjectRegistry& registry);
