// The material nodes in the project tree: the face of each kind (caption, page, menu), the
// commands each kind answers, and the change of a node's kind.
#include "materials/MaterialNode.h"

#include "foundation/ProjectSeam.h"
#include "materials/AttributeNode.h"
#include "materials/BlobbyNode.h"
#include "materials/CheckerNode.h"
#include "materials/GradientNode.h"
#include "materials/MaterialNodeChannel.h"
#include "materials/NoiseNode.h"
#include "materials/SphericalNode.h"
#include "materials/TurbulenceNode.h"
#include "platform/ContextMenu.h"
#include "platform/HostServices.h"
#include "platform/ids/MaterialStringIds.h"
#include "platform/ids/ObjectCommandIds.h"
#include "platform/ids/StringIds.h"

namespace {

// What one node kind shows and answers; `changes` lists the change commands it answers, ended
// by 0.
struct NodeKindFace {
    // The key of the row: FaceOf compares it with GetTypeId() and takes the first match, so a kind
    // needs just one row.
    int typeId;
    int captionId;
    int menuId;
    // An array of one, so that GetPropertyPages can return it as a pointer; the table is static,
    // so the pointer stays valid.
    PropertyPageEntry page[1];
    // Room for five commands and the closing 0, which the attribute and Blobby rows use up; a
    // sixth command needs a larger array.
    int changes[6];
    bool addsTurbulence;
};

// No row offers the change to its own kind. Only the attribute row offers Blobby, and the
// turbulence row offers no change, so HandleCommand does not replace a turbulence node.
constexpr NodeKindFace kNodeFaces[] = {
    {kTypeAttributeNode,
     kStringAttributeProperties,
     240,
     {{kStringGeneral, 238, 0}},
     {kCommandToChecker, kCommandToGradient, kCommandToNoise, kCommandToSpherical, kCommandToBlobby,
      0},
     false},
    {kTypeGradientNode,
     kStringGradientProperties,
     244,
     {{kStringGeneral, 239, 0}},
     {kCommandToAttribute, kCommandToChecker, kCommandToNoise, kCommandToSpherical, 0},
     true},
    {kTypeSphericalNode,
     kStringSphericalProperties,
     242,
     {{kStringGeneral, 240, 0}},
     {kCommandToAttribute, kCommandToChecker, kCommandToGradient, kCommandToNoise, 0},
     true},
    {kTypeCheckerNode,
     kStringCheckerProperties,
     241,
     {{kStringGeneral, 241, 0}},
     {kCommandToAttribute, kCommandToGradient, kCommandToNoise, kCommandToSpherical, 0},
     true},
    {kTypeNoiseNode,
     kStringNoiseProperties,
     243,
     {{kStringGeneral, 242, 0}},
     {kCommandToAttribute, kCommandToChecker, kCommandToGradient, kCommandToSpherical, 0},
     false},
    {kTypeTurbulenceNode, kStringTurbulenceProperties, 247, {{kStringGeneral, 243, 0}}, {0}, false},
    {kTypeBlobbyNode,
     kStringBlobbyProperties,
     246,
     {{kStringGeneral, 245, 0}},
     {kCommandToAttribute, kCommandToChecker, kCommandToGradient, kCommandToNoise,
      kCommandToSpherical, 0},
     false},
};

// The node base's face: "Properties", no page, menu 235.
constexpr PropertyPageEntry kNodeBasePage[] = {{kStringNoProperties, 192, 0}};
constexpr int kNodeBaseMenu = 235;

// Null for a type without a row; the callers then fall back to the base's caption, page and menu,
// and HandleCommand answers 0.
const NodeKindFace* FaceOf(int typeId) {
    for (const NodeKindFace& face : kNodeFaces)
        if (face.typeId == typeId)
            return &face;
    return nullptr;
}

bool AnswersChange(const NodeKindFace& face, int command) {
    for (int change : face.changes) {
        if (change == 0)
            return false;
        if (change == command)
            return true;
    }
    return false;
}

// Null for other commands, which ChangeType tests before it touches anything. Turbulence is absent
// because AddTurbulence makes those nodes.
MaterialNode* MakeNodeOfCommand(int command) {
    switch (command) {
    case kCommandToAttribute:
        return new AttributeNode;
    case kCommandToChecker:
        return new CheckerNode;
    case kCommandToGradient:
        return new GradientNode;
    case kCommandToNoise:
        return new NoiseNode;
    case kCommandToSpherical:
        return new SphericalNode;
    case kCommandToBlobby:
        return new BlobbyNode;
    default:
        return nullptr;
    }
}

// Decides in ChangeType whether the children move to the new node or are deleted. Noise belongs
// here although its row does not offer Add Turbulence.
bool IsCombinerType(int typeId) {
    return typeId == kTypeCheckerNode || typeId == kTypeGradientNode || typeId == kTypeNoiseNode ||
           typeId == kTypeSphericalNode;
}

// Puts `replacement` in `old`'s place in the parent's child list.
void TakePlaceOf(MaterialNode& old, MaterialNode& replacement) {
    // The sibling list is linked one way, so the child before `old` has to be searched for. A,
    // old, C becomes A, replacement, C, while `old` keeps its own links to the parent and to C
    // until ChangeType cuts them.
    VeskObject* parent = old.GetParent();
    replacement.SetParent(parent);
    replacement.SetNextSibling(old.GetNextSibling());
    if (!parent)
        return;
    if (parent->GetFirstChild() == &old) {
        parent->SetFirstChild(&replacement);
        return;
    }
    for (VeskObject* child = parent->GetFirstChild(); child; child = child->GetNextSibling())
        if (child->GetNextSibling() == &old) {
            child->SetNextSibling(&replacement);
            return;
        }
}

void RedrawViewsHolding(VeskObject& object) {
    WorkspaceHost& workspace = Host().Workspace();
    workspace.RedrawViews(workspace.DocumentsShowing(object));
}

} // namespace

int MaterialNode::GetPropertyTitleId() const {
    const NodeKindFace* face = FaceOf(GetTypeId());
    return face ? face->captionId : kStringProperties;
}

const PropertyPageEntry* MaterialNode::GetPropertyPages() const {
    const NodeKindFace* face = FaceOf(GetTypeId());
    return face ? face->page : kNodeBasePage;
}

int MaterialNode::GetContextMenuId() const {
    const NodeKindFace* face = FaceOf(GetTypeId());
    return face ? face->menuId : kNodeBaseMenu;
}

void MaterialNode::UpdateMenu(ContextMenu& menu) {
    // No node kind makes the emitters these name.
    menu.EnableMenuItem(kCommandTails, false);
    menu.EnableMenuItem(kCommandWave, false);
}

int MaterialNode::HandleCommand(int id, int notificationCode) {
    const NodeKindFace* face = FaceOf(GetTypeId());
    if (!face)
        return 0;
    if (AnswersChange(*face, id)) {
        // ChangeType deletes this node when it succeeds, so nothing after the call may touch a
        // member.
        ChangeType(id);
        return 1;
    }
    if (face->addsTurbulence && id == kCommandAddTurbulence) {
        AddTurbulence();
        // The node's pattern also shows in the previews of the nodes above it, so they are redrawn
        // as well.
        UpdateTreeIconsUpward();
        RedrawViewsHolding(*this);
        return 1;
    }
    return HandlePageCommand(id, notificationCode);
}

// The order lets the node delete itself: the replacement first takes over its place, tree item and
// children, then the current object and the panel let go of the old node, and only then is it
// deleted. After that only local variables may be used.
MaterialNode* MaterialNode::ChangeType(int command) {
    MaterialNode* replacement = MakeNodeOfCommand(command);
    if (!replacement)
        return nullptr;
    // The new kind reads other parameters: the old keys go with the old node.
    delete GetChannel();

    TakePlaceOf(*this, *replacement);
    const TreeItem item = GetTreeItem();
    if (item) {
        replacement->SetTreeItem(item);
        // The item now belongs to the replacement; it is reused rather than made anew, so the old
        // node must not keep hold of it.
        SetTreeItem(0);
        ProjectTreeHost& tree = Host().ProjectTree();
        tree.SetItemObject(item, *replacement);
        tree.SetItemText(item, replacement->GetTreeItemText().CStr());
    }

    if (IsCombinerType(replacement->GetTypeId())) {
        // The channel, itself a child, was deleted above; otherwise it would move to the new node
        // along with this chain.
        if (VeskObject* children = GetFirstChild()) {
            // Detached before the old node is deleted, because its destructor deletes the chain
            // that starts at its first child.
            SetFirstChild(nullptr);
            // Only the parent links need changing; the order stays, so the first two children
            // remain the blended ones and a turbulence node stays third.
            for (VeskObject* child = children; child; child = child->GetNextSibling())
                child->SetParent(replacement);
            replacement->SetFirstChild(children);
        } else {
            // An attribute or Blobby node usually arrives here without children, and a combiner
            // needs two to blend.
            for (int i = 0; i < 2; ++i)
                if (auto* attribute = new AttributeNode) {
                    replacement->AppendChild(attribute);
                    attribute->AddToProjectTree(false);
                }
        }
    } else {
        // The new kind has no use for child nodes, so they are deleted with everything below them.
        DeleteNodeChain(FirstChildNode());
    }
    // Relinking marks nothing that stays; the material's file must still be written anew.
    replacement->SetModified();

    ProjectSeam* project = GetProjectSeam();
    // Tested before the deletion, while the comparison with `this` is still valid, so the project
    // is not left with a deleted current object.
    if (project && project->GetCurrentObject() == this)
        project->SetCurrentObject(replacement);
    // The panel may still show this node: it forgets it before the node goes.
    Host().Workspace().ClearPanelObject();
    // The old node still points into the list where the replacement now stands; cutting both links
    // keeps its deletion away from that list.
    SetParent(nullptr);
    SetNextSibling(nullptr);
    delete this;

    replacement->UpdateTreeIconsUpward();
    // Without the earlier condition this time: the replacement becomes current even if the old
    // node was not.
    if (project)
        project->SetCurrentObject(replacement);
    Host().Workspace().ShowObjectProperties(replacement);
    RedrawViewsHolding(*replacement);
    return replacement;
}

void DeleteNodeChain(MaterialNode* node) {
    while (node) {
        // Read before the deletion, since the node's links are gone afterwards. The walk ends at
        // the first sibling that is not a node: for A, B, channel it deletes A and B.
        MaterialNode* next = node->NextSiblingNode();
        DeleteNodeChain(node->FirstChildNode());
        delete node;
        node = next;
    }
}
