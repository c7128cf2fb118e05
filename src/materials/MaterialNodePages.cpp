// The property pages of the material nodes: an attribute node shows its record on the surface
// page and keys what is typed at the current frame; the procedural nodes show their parameters
// and key them at frame 1.
#include "materials/MaterialNode.h"

#include "foundation/PageEdit.h"
#include "materials/AttributeGroups.h"
#include "materials/AttributeNode.h"
#include "materials/BlobbyNode.h"
#include "materials/CheckerNode.h"
#include "materials/GradientNode.h"
#include "materials/MaterialNodeChannel.h"
#include "materials/NoiseNode.h"
#include "materials/SphericalNode.h"
#include "materials/SurfacePanelControls.h"
#include "materials/TurbulenceNode.h"
#include "platform/HostServices.h"
#include "platform/PropertyDialog.h"

#include <cstdint>

namespace {

// Moves values between material nodes and their property dialog pages. Constant tables tie edit
// controls to channel items and, for the procedural nodes, also to a spin range and a function
// that reads the shown number from the node. InitPropertyPage sets up the spins, FillPropertyPanel
// writes the node's values to the controls, and HandlePageCommand turns a typed value into a
// channel key, animates the node so that its fields follow, and redraws the views. Control ids
// repeat between pages with other meanings, so the node's type must pick the table before an id is
// looked up.
constexpr float kProceduralKeyFrame = 1.0f;

// One edit of an attribute node's page and the channel item it keys, with the factor from the
// shown number to the item's units.
struct AttributeEdit {
    int control;
    int item;
    // Multiplies the typed number when it is keyed. A roughness typed as 30 is keyed as 150, which
    // the node reads as 150 / 500 = 0.3 and the page shows as 30 again.
    float toItem;
};

// The page shows roughness x 100 and refraction as it is, while the node reads item 4 / 500 and
// 1 + item 8 / 100: the typed number is keyed in the item's units, so the page shows it again.
constexpr AttributeEdit kAttributeEdits[] = {
    {kSurfaceAmbiance, 3, 1},       {kSurfaceRoughness, 4, 5},
    {kSurfaceRoughnessScale, 5, 1}, {kSurfaceReflectivity, 6, 1},
    {kSurfaceTransparency, 7, 1},   {kSurfaceRefraction, 8, 100},
    {kSurfaceSpecularSize, 12, 1},  {kSurfaceSpecularIntensity, 13, 1},
};

// One edit of a procedural page: its control, spin and range, the channel item it keys, and the
// parameter it shows.
struct ProceduralEdit {
    int control;
    int spin; // 0: none
    // Used only to set the range of the spin, so they mean nothing in a row whose spin is 0.
    int lowest, highest;
    int item;
    // Must give the number in the item's units, because HandlePageCommand keys a typed number here
    // without a factor. A blur kept as 0.25 is shown as 25, and 25 is what gets keyed.
    float (*shown)(const MaterialNode&);
};

// The cast is unchecked: a table's functions may only be called on the node class they were
// written for. Looking the table up by type id in ProceduralPageOf keeps that true.
template <class Node> const Node& AsNodeKind(const MaterialNode& node) {
    return static_cast<const Node&>(node);
}

// The lambda captures nothing, so it converts to the plain function pointer in ProceduralEdit. The
// expression refers to the typed node by the name "node".
#define VESK_SHOWN(Node, expression)                                                               \
    [](const MaterialNode& n) -> float {                                                           \
        const Node& node = AsNodeKind<Node>(n);                                                    \
        return expression;                                                                         \
    }

// Fills items 0 to 5, so a table that uses it numbers its further rows from item 6. scaleFactor
// turns the kept scale into the shown one: with 100, as for noise, a scale of 0.5 shows as 50.
#define VESK_TRANSLATE_SCALE(Node, translateMember, scaleFactor)                                   \
    {1265, 1268, -10000, 10000, 0, VESK_SHOWN(Node, node.translateMember.x)},                      \
        {1266, 1269, -10000, 10000, 1, VESK_SHOWN(Node, node.translateMember.y)},                  \
        {1267, 1270, -10000, 10000, 2, VESK_SHOWN(Node, node.translateMember.z)},                  \
        {1248, 1255, 0, 10000, 3, VESK_SHOWN(Node, node.scale.x * (scaleFactor))},                 \
        {1249, 1256, 0, 10000, 4, VESK_SHOWN(Node, node.scale.y * (scaleFactor))}, {               \
        1250, 1257, 0, 10000, 5, VESK_SHOWN(Node, node.scale.z*(scaleFactor))                      \
    }

const ProceduralEdit kCheckerEdits[] = {
    VESK_TRANSLATE_SCALE(CheckerNode, translate, 1),
    {1263, 1264, 0, 100, 6, VESK_SHOWN(CheckerNode, node.blur * 100)},
};

const ProceduralEdit kSphericalEdits[] = {
    VESK_TRANSLATE_SCALE(SphericalNode, centre, 1),
    {1263, 1264, 0, 100, 6, VESK_SHOWN(SphericalNode, node.blur * 100)},
    {1271, 1272, 0, 10000, 7, VESK_SHOWN(SphericalNode, node.ring1)},
    {1273, 1274, 0, 10000, 8, VESK_SHOWN(SphericalNode, node.ring2)},
};

const ProceduralEdit kNoiseEdits[] = {
    VESK_TRANSLATE_SCALE(NoiseNode, translate, 100),
};

// The six coordinates have no spin, and InitPropertyPage skips them. Ids 1263 and 1264 are two of
// these edits here, but the blur edit and its spin on the checker and spherical pages.
const ProceduralEdit kGradientEdits[] = {
    {1259, 0, 0, 0, 0, VESK_SHOWN(GradientNode, node.start.x)},
    {1260, 0, 0, 0, 1, VESK_SHOWN(GradientNode, node.start.y)},
    {1261, 0, 0, 0, 2, VESK_SHOWN(GradientNode, node.start.z)},
    {1262, 0, 0, 0, 3, VESK_SHOWN(GradientNode, node.end.x)},
    {1263, 0, 0, 0, 4, VESK_SHOWN(GradientNode, node.end.y)},
    {1264, 0, 0, 0, 5, VESK_SHOWN(GradientNode, node.end.z)},
    {1258, 1257, -100, 100, 6, VESK_SHOWN(GradientNode, node.edge * 100)},
};

// The scale shows the noise's period: 10 over the frequency kept.
const ProceduralEdit kTurbulenceEdits[] = {
    {1265, 1268, -10000, 10000, 0, VESK_SHOWN(TurbulenceNode, node.translate.x)},
    {1266, 1269, -10000, 10000, 1, VESK_SHOWN(TurbulenceNode, node.translate.y)},
    {1267, 1270, -10000, 10000, 2, VESK_SHOWN(TurbulenceNode, node.translate.z)},
    {1248, 1255, 0, 10000, 3, VESK_SHOWN(TurbulenceNode, 10 / node.scale.x)},
    {1249, 1256, 0, 10000, 4, VESK_SHOWN(TurbulenceNode, 10 / node.scale.y)},
    {1250, 1257, 0, 10000, 5, VESK_SHOWN(TurbulenceNode, 10 / node.scale.z)},
    {1274, 1275, 0, 100, 6, VESK_SHOWN(TurbulenceNode, node.amplitude * 10)},
};

// The Blobby page's force edits key the items its animation reads the force from.
const ProceduralEdit kBlobbyEdits[] = {
    {1282, 1285, -10000, 10000, 3, VESK_SHOWN(BlobbyNode, node.force.x)},
    {1283, 1286, -10000, 10000, 4, VESK_SHOWN(BlobbyNode, node.force.y)},
    {1284, 1287, -10000, 10000, 5, VESK_SHOWN(BlobbyNode, node.force.z)},
};

#undef VESK_TRANSLATE_SCALE
#undef VESK_SHOWN

// Points to one of the constant tables above without owning it. The count is kept beside the
// pointer because the pointer alone has lost the array's length.
struct ProceduralPage {
    int typeId;
    int dialogId;
    const ProceduralEdit* edits;
    int count;
};

// Taking the array by reference lets the compiler deduce N, so the count follows when a row is
// added to a table.
template <std::size_t N>
constexpr ProceduralPage PageOf(int typeId, int dialogId, const ProceduralEdit (&edits)[N]) {
    return {typeId, dialogId, edits, static_cast<int>(N)};
}

// A procedural node type has a page only if it has a row here. Rows are found by type id, so their
// order does not matter.
const ProceduralPage kProceduralPages[] = {
    PageOf(kTypeCheckerNode, 241, kCheckerEdits),
    PageOf(kTypeSphericalNode, 240, kSphericalEdits),
    PageOf(kTypeNoiseNode, 242, kNoiseEdits),
    PageOf(kTypeGradientNode, 239, kGradientEdits),
    PageOf(kTypeTurbulenceNode, 243, kTurbulenceEdits),
    PageOf(kTypeBlobbyNode, 245, kBlobbyEdits),
};

// Gives null for a type without a row, which the three page methods take to mean that there is no
// procedural page to handle.
const ProceduralPage* ProceduralPageOf(int typeId) {
    for (const ProceduralPage& page : kProceduralPages)
        if (page.typeId == typeId)
            return &page;
    return nullptr;
}

// An asked id of -1 stands for whichever page the node has.
bool ShowsPage(int asked, int page) {
    return asked == page || asked == -1;
}

float TypedValue(int control) {
    // Starts at 0 so that the result is defined even if the read stores nothing.
    float value = 0;
    GetPropertyDialog().GetItemFloat(control, value);
    return value;
}

void RedrawViewsOfNode(MaterialNode& node) {
    WorkspaceHost& workspace = Host().Workspace();
    workspace.RedrawViews(workspace.DocumentsShowing(node));
}

// The same id is the X translation edit on other procedural pages, so it is only compared together
// with the node's type.
constexpr int kBlobbyEmissionControl = 1265;
constexpr int kGradientEdgeControl = 1258;

} // namespace

// Compares the dialog id exactly; unlike FillPropertyPanel, it does not accept -1 for any page.
void MaterialNode::InitPropertyPage(int dialogId) {
    if (GetTypeId() == kTypeAttributeNode) {
        if (dialogId == kSurfacePage)
            static_cast<AttributeNode*>(this)->attributes.InitPanelControls();
        return;
    }
    const ProceduralPage* page = ProceduralPageOf(GetTypeId());
    if (!page || dialogId != page->dialogId)
        return;
    PropertyDialogHost& panel = GetPropertyDialog();
    for (int at = 0; at < page->count; ++at) {
        const ProceduralEdit& edit = page->edits[at];
        if (edit.spin == 0)
            continue;
        panel.SetSpinRange(edit.spin, edit.lowest, edit.highest);
        // Only the Blobby spins get a starting position here. The cast drops the fraction, so a
        // force of 12.7 starts the spin at 12, and the spin range of -10000 to 10000 fits in 16
        // bits.
        if (GetTypeId() == kTypeBlobbyNode)
            panel.SetSpinPos(edit.spin,
                             static_cast<std::int16_t>(static_cast<long long>(edit.shown(*this))));
    }
}

void MaterialNode::FillPropertyPanel(int dialogId) {
    if (GetTypeId() == kTypeAttributeNode) {
        if (!ShowsPage(dialogId, kSurfacePage))
            return;
        // The fields are filled by Animate, so a node that has not been animated yet is evaluated
        // before they are read. One that has been is shown as it stands.
        if (!IsAnimated())
            Animate(Host().Workspace().GetCurrentFrameTime());
        static_cast<AttributeNode*>(this)->attributes.FillPanel();
        return;
    }
    const ProceduralPage* page = ProceduralPageOf(GetTypeId());
    if (!page || !ShowsPage(dialogId, page->dialogId))
        return;
    if (!IsAnimated())
        Animate(kProceduralKeyFrame);
    PropertyDialogHost& panel = GetPropertyDialog();
    for (int at = 0; at < page->count; ++at)
        panel.SetItemFloat(page->edits[at].control, page->edits[at].shown(*this));
}

// Returns 1 when the id belongs to this node's page, even if the notification changes nothing, and
// 0 when it does not. The lambdas given to EditFromPage capture locals by reference, so they must
// run before this method returns.
int MaterialNode::HandlePageCommand(int id, int notificationCode) {
    const int typeId = GetTypeId();
    if (typeId == kTypeAttributeNode) {
        auto& record = static_cast<AttributeNode*>(this)->attributes;
        const float now = Host().Workspace().GetCurrentFrameTime();
        // Sets all the keys first and animates once, so the three parts of a colour take effect
        // together. Without a channel it does nothing.
        auto keyItems = [&](std::initializer_list<std::pair<int, float>> keys) {
            if (MaterialNodeChannel* channel = GetOrCreateChannel()) {
                for (const auto& [item, value] : keys)
                    channel->SetItemKey(item, now, value);
                Animate(now);
            }
        };
        switch (id) {
        case kSurfaceDiffuseWell:
        case kSurfaceSpecularWell: {
            // The well remembers the colour for the pages shown later.
            record.OnPanelCommand(id, notificationCode);
            const std::uint32_t colour = GetPropertyDialog().GetWellColor(id);
            // Diffuse colour takes items 0 to 2 and specular 9 to 11, low byte first. A well
            // colour of 0x804020 keys 32, 64 and 128 in that order.
            const int first = id == kSurfaceDiffuseWell ? 0 : 9;
            EditFromPage(
                *this,
                [&] {
                    keyItems({{first, static_cast<float>(colour & 0xff)},
                              {first + 1, static_cast<float>((colour >> 8) & 0xff)},
                              {first + 2, static_cast<float>((colour >> 16) & 0xff)}});
                },
                [&] {
                    RedrawViewsOfNode(*this);
                    // The tree picture of an attribute node is drawn from its diffuse colour
                    // alone, so a specular change needs no new pictures.
                    if (id == kSurfaceDiffuseWell)
                        UpdateTreeIconsUpward();
                });
            return 1;
        }
        // The additive and multiplicative choices set and clear one flag bit of the record
        // directly; no channel key is made for them.
        case kSurfaceAdditive:
            EditFromPage(
                *this, [&] { record.flags |= kAttributeAdditive; },
                [this] { RedrawViewsOfNode(*this); });
            return 1;
        case kSurfaceMultiplicative:
            EditFromPage(
                *this, [&] { record.flags &= static_cast<std::uint16_t>(~kAttributeAdditive); },
                [this] { RedrawViewsOfNode(*this); });
            return 1;
        default:
            break;
        }
        for (const AttributeEdit& edit : kAttributeEdits)
            if (edit.control == id) {
                // The number is keyed when the edit loses focus, not at each keystroke. Other
                // notifications are still answered as handled.
                if (notificationCode == kNotifyKillFocus) {
                    float value = TypedValue(id);
                    // Undoes the 1 that the node adds to refraction, before the factor is applied:
                    // a typed 1.5 becomes 0.5 and is keyed as 50, which reads back as 1 + 50 /
                    // 100.
                    if (edit.item == 8)
                        value -= 1;
                    EditFromPage(
                        *this,
                        [&] {
                            keyItems({{edit.item, value * edit.toItem}});
                        },
                        [this] { RedrawViewsOfNode(*this); });
                }
                return 1;
            }
        return 0;
    }

    const ProceduralPage* page = ProceduralPageOf(typeId);
    if (!page)
        return 0;
    // This control has no row in the Blobby table, so it is handled before the table is searched.
    // It keys item 0, apart from the force's items 3 to 5.
    if (typeId == kTypeBlobbyNode && id == kBlobbyEmissionControl) {
        if (MaterialNodeChannel* channel = GetOrCreateChannel())
            EditFromPage(
                *this,
                [&] {
                    channel->SetItemKey(0, kProceduralKeyFrame, TypedValue(id));
                    Animate(kProceduralKeyFrame);
                },
                [this] { RedrawViewsOfNode(*this); });
        return 1;
    }
    for (int at = 0; at < page->count; ++at) {
        const ProceduralEdit& edit = page->edits[at];
        if (edit.control != id)
            continue;
        if (notificationCode != kNotifyKillFocus)
            return 1;
        // Fetched before EditFromPage is called, so that no edit is started when there is no
        // channel to key.
        MaterialNodeChannel* channel = GetOrCreateChannel();
        if (!channel)
            return 1;
        EditFromPage(
            *this,
            [&] {
                channel->SetItemKey(edit.item, kProceduralKeyFrame, TypedValue(id));
                // The key alone does not change the node's fields; animating at the same frame
                // brings the typed value into them before anything is redrawn from them.
                Animate(kProceduralKeyFrame);
            },
            [&] {
                // For turbulence the upward walk begins at the parent, so the node's own picture
                // is not redrawn. A gradient's edge changes no pictures, and every other edit
                // redraws from this node up.
                if (typeId == kTypeTurbulenceNode) {
                    if (MaterialNode* parent = AsMaterialNode(GetParent()))
                        parent->UpdateTreeIconsUpward();
                } else if (!(typeId == kTypeGradientNode && id == kGradientEdgeControl)) {
                    UpdateTreeIconsUpward();
                }
                RedrawViewsOfNode(*this);
            });
        return 1;
    }
    return 0;
}
