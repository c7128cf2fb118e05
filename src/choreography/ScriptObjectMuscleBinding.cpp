// Binding the muscle channels of actions and the dope sheets of a placed model: each animated
// control point gets the modifier that plays its channel or follows its sheet's poses, and the
// bones the sheets' poses name are keyed with the pose values.
#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/DopeSheet.h"
#include "animation/MuscleChannel.h"
#include "animation/MuscleModifier.h"
#include "animation/Pose.h"
#include "animation/SkeletalChannel.h"
#include "choreography/ScriptObject.h"
#include "model/BoneTreeMark.h"
#include "model/ControlPoint.h"
#include "model/Figure.h"
#include "model/FigureCache.h"

namespace {

// Carries an action's muscle channels, or the poses that dope sheets name, onto a placed model's
// control points and bones. An action's channels are attached directly to point modifiers. A
// sheet's entries are first resolved by name to poses of the model: a pose's skeletal channels
// supply key values for bones, while its muscle channels just tell which points follow the sheet.
// Both binders add to what is already bound, so RebindActions unbinds before it calls them.
constexpr int kMuscleViewModePosed = 3;

// Finds the model's points by identifier; the index is built only when a folder has channels.
class PointFinder {
public:
    explicit PointFinder(FigureCache& model) : model_(model) {}
    ControlPoint* Find(std::int32_t cpid) {
        // The index is built on the first lookup and not refreshed when the model's points change,
        // so a finder is made for one pass and then dropped.
        if (!built_) {
            index_.Build(model_);
            built_ = true;
        }
        return index_.Find(static_cast<std::uint32_t>(cpid));
    }

private:
    FigureCache& model_;
    CPIndex index_;
    bool built_ = false;
};

// Looks exactly two levels down: muscle folders directly under the holder, and channels directly
// inside them. The holder may be an action's cache or a pose.
template <class Visit> void ForEachMuscleChannel(const VeskObject& holder, Visit visit) {
    for (VeskObject* child = holder.GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child->GetTypeId() != MuscleChannelContainer::kTypeId)
            continue;
        for (VeskObject* item = child->GetFirstChild(); item; item = item->GetNextSibling())
            if (item->GetTypeId() == MuscleChannel::kTypeId)
                visit(*static_cast<MuscleChannel*>(item));
    }
}

void KeyPoseBones(ScriptObject& object, DopeSheet& firstSheet, const PoseCache& pose, float frame) {
    for (VeskObject* child = pose.GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child->GetTypeId() != SkeletalChannel::kTypeId)
            continue;
        auto* source = static_cast<SkeletalChannel*>(child);
        // Compares the whole bone name, unlike BindActionChannels, which compares the file-name
        // part.
        Bone* bone = FindScriptObjectByName(&object, source->GetName());
        if (!bone)
            continue;
        // The first entry to reach an unbound bone gives it a channel from the first sheet; later
        // entries find that channel and write into it.
        if (!bone->channel)
            bone->channel = firstSheet.BoneChannel(*bone);
        if (!bone->channel)
            continue;
        // The value is sampled at the entry's frame but keyed at frame 1. Entries at frames 5 and
        // 20 that set the same item both write that key, so the value from 20 remains. Items the
        // pose lacks are left as they were.
        for (int i = 0; i < source->GetItemCount(); ++i)
            if (source->FindItem(i))
                bone->channel->SetItemKey(i, 1, source->GetItemValue(i, frame));
        bone->currentAction = &firstSheet;
        bone->ClearFlags(ObjectFlags::Evaluated);
    }
}

} // namespace

void ScriptObject::BindMuscleChannels(Action* action) {
    auto* figure = dynamic_cast<Figure*>(this);
    FigureCache* model = figure ? figure->GetModel() : nullptr;
    if (!model || !action->cache)
        return;
    PointFinder points(*model);
    ForEachMuscleChannel(*action->cache, [&](MuscleChannel& channel) {
        ControlPoint* point = points.Find(channel.GetCpid());
        if (!point)
            return;
        // A channel that moves the position is attached to the head of the point's stack, even if
        // its identifier names another point there.
        if (channel.HasPositionKeys())
            point = point->StackHead();
        auto* modifier = static_cast<MuscleModifier*>(point->GetModifier(kModifierMuscle, figure));
        if (!modifier)
            return;
        modifier->channel = &channel;
        modifier->action = action;
    });
}

void ScriptObject::BindDopeSheet(DopeSheet* firstSheet) {
    SetBoneTreeMark(FirstChildBone(), kMuscleViewModePosed);
    auto* figure = dynamic_cast<Figure*>(this);
    FigureCache* model = figure ? figure->GetModel() : nullptr;
    for (VeskObject* sibling = firstSheet; sibling; sibling = sibling->GetNextSibling()) {
        if (sibling->GetTypeId() != DopeSheet::kTypeId)
            continue;
        auto* sheet = static_cast<DopeSheet*>(sibling);
        // Without a model there are no poses to look up, so no bone is keyed, yet the first sheet
        // still becomes the bound action below.
        if (!model || !sheet->dopeCache)
            continue;
        PointFinder points(*model);
        for (DopeFrame* entry = sheet->dopeCache->FirstEntry(); entry; entry = entry->next) {
            PoseCache* pose = model->FindPoseByName(entry->GetName());
            if (!pose)
                continue;
            KeyPoseBones(*this, *firstSheet, *pose, entry->frame);
            ForEachMuscleChannel(*pose, [&](MuscleChannel& channel) {
                ControlPoint* point = points.Find(channel.GetCpid());
                if (!point)
                    return;
                auto* modifier = static_cast<MuscleFrameModifier*>(
                    point->GetModifier(kModifierMuscleFrame, figure));
                if (!modifier)
                    return;
                // The modifier follows the sheet that holds the entry, while its action is the
                // first sheet, the same one the keyed bones get.
                modifier->sheet = sheet;
                modifier->action = firstSheet;
            });
        }
    }
    boundAction = firstSheet;
}
