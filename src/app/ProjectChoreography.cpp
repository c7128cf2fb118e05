// New choreographies, and importing a choreography file into the project.
#include "app/Project.h"

#include "animation/SkeletalChannel.h"
#include "choreography/Camera.h"
#include "choreography/Chor.h"
#include "choreography/Light.h"
#include "foundation/MemoryStream.h"
#include "foundation/OwnFile.h"
#include "foundation/StringMessages.h"
#include "platform/WaitCursor.h"
#include "platform/ids/AppStringIds.h"

#include <initializer_list>

namespace {

// Adds choreographies to the project, either new with a keyed camera and light or read from a
// file, and searches them for a placed object. Both ways append the Chor to the project before it
// gets its content, so it is filled as the project's child. Failures come back as null, and an
// imported Chor that fails is deleted first.
constexpr const char* kInvalidChorFile = "Invalid choreography file: %1";

struct ItemKey {
    int item;
    float value;
};

// A null object, or one that gives no channel, is passed over quietly, so a choreography is still
// returned without these keys.
void KeyAtFrameOne(ScriptObject* object, std::initializer_list<ItemKey> keys) {
    SkeletalChannel* channel = object ? object->GetOrCreateChannel(1, true, false) : nullptr;
    if (!channel)
        return;
    for (const ItemKey& key : keys)
        channel->SetItemKey(key.item, 1, key.value);
}

} // namespace

Chor* Project::NewChoreography(bool select) {
    Chor* chor = new Chor;
    if (!chor)
        return nullptr;
    String name;
    // The lowest free number wins: with 1 and 3 taken, the new one gets 2.
    for (int n = 1;; ++n) {
        name = String::Concat(LoadStringCopy(kStringChoreography), String(n));
        if (!FindChildByTitle(name, 0))
            break;
    }
    chor->SetName(name);
    AppendChild(chor);
    chor->AddToProjectTree(select);
    // The camera looks back at the origin from above the front, the light shines from the
    // front right; both keyed at frame 1.
    KeyAtFrameOne(chor->NewCamera(), {{kItemXTranslate, 0},
                                      {kItemYTranslate, 150},
                                      {kItemZTranslate, 600},
                                      {kItemZOrient, -100}});
    KeyAtFrameOne(chor->NewLight(),
                  {{kItemXTranslate, 200}, {kItemYTranslate, 200}, {kItemZTranslate, 600}});
    return chor;
}

Chor* Project::LoadChoreographyFile(const String& path) {
    WaitCursor wait;
    Chor* chor = new Chor;
    if (!chor)
        return nullptr;
    // Deleting the Chor is the only undo here, also for the refusals that come after AppendChild.
    auto refuse = [&](bool tellUser) -> Chor* {
        if (tellUser)
            ShowMessage(FormatString1(kInvalidChorFile, path), kMessageInformation);
        delete chor;
        return nullptr;
    };
    // Checked before AppendChild, so a file of another kind never joins the project.
    if (!chor->IsFileOfKind(path))
        return refuse(true);
    AppendChild(chor);
    chor->SetName(path);
    chor->ClearEmbedded();
    String name(path);
    MemoryStream file;
    if (!file.OpenFile(name, VeskStream::kRead | VeskStream::kBinaryMarker))
        return refuse(false);
    // Named again from the string OpenFile was given, so that a path changed by opening is the one
    // kept.
    chor->SetName(name);
    chor->SetFlags(ObjectFlags::HasFile);
    // A file cut short or failing part-way leaves no half-read choreography behind.
    if (!chor->ReadChorFile(file))
        return refuse(!LoadStoppedByUser());
    chor->AfterLoad();
    chor->AddToProjectTree(true);
    return chor;
}

ScriptObject* Project::FindChorObjectByName(const String& name) const {
    // Children that are no choreography, such as the folders, fail the cast and are skipped.
    for (VeskObject* child = GetFirstChild(); child; child = child->GetNextSibling()) {
        Chor* scene = dynamic_cast<Chor*>(child);
        if (ScriptObject* found = scene ? scene->FindObjectByName(name) : nullptr)
            return found;
    }
    return nullptr;
}
