// The material nodes' tree pictures: a small preview of each node drawn into the project tree's
// image list.
#include "materials/AttributeNode.h"
#include "materials/MaterialCache.h"
#include "materials/MaterialNode.h"
#include "materials/SurfaceAttributes.h"

#include "platform/HostServices.h"

#include <algorithm>

namespace {

// Draws a small picture of each material node and sets it on the node's tree item. An attribute
// node gives one flat colour; other nodes are shaded at a grid of points across their extent.
// UpdateTreeIcon draws and stores one picture, UpdateTreeIconsUpward repeats that for the node and
// its parents, and UpdateTreeIconsOfChain does so for a node, its later siblings and all below
// them. Blobby nodes use a fixed image instead.
constexpr int kBlobbyTreeImage = 38;
constexpr int kIconSize = TreeImagePicture::kSize;

// Rounds to the nearest byte and then clamps, so 0.5 gives 128, 1.2 gives 306 and ends as 255, and
// a negative component ends as 0.
std::uint32_t ColourByte(float component) {
    const int byte = static_cast<int>(component * 255 + 0.5f);
    return static_cast<std::uint32_t>(std::clamp(byte, 0, 255));
}

// 0x00RRGGBB of a record's diffuse colour, which is kept blue, green, red.
std::uint32_t DiffusePixel(const SurfaceAttributes& record) {
    return ColourByte(record.diffuseColor[2]) << 16 | ColourByte(record.diffuseColor[1]) << 8 |
           ColourByte(record.diffuseColor[0]);
}

// Pixels are stored row by row. Nothing is checked here, so x and y must stay below kIconSize.
void SetIconPixel(TreeImagePicture& picture, int x, int y, std::uint32_t colour) {
    picture.pixels[y * kIconSize + x] = colour;
}

} // namespace

void DrawMaterialNodeIcon(MaterialNode& node, TreeImagePicture& picture) {
    // All black: the frame ring at 1 and 14 stays so round the 12 x 12 inside.
    picture = TreeImagePicture();
    if (node.GetTypeId() == kTypeAttributeNode) {
        auto& attribute = static_cast<AttributeNode&>(node);
        // The picture shows the colour at frame 1, whichever frame the workspace is at.
        attribute.Animate(1.0f);
        const std::uint32_t colour = DiffusePixel(attribute.attributes);
        for (int y = 2; y < kIconSize - 2; ++y)
            for (int x = 2; x < kIconSize - 2; ++x)
                SetIconPixel(picture, x, y, colour);
    } else {
        Vec3 a;
        Vec3 b;
        node.GetExtent(a, b);
        // The factor is 1 / 12, one step for each of the 12 inner pixels. Over an extent from 0 to
        // 12 the samples fall at 0, 1 and so on up to 11.
        const float stepX = (b.x - a.x) * 0.083333336f;
        const float stepY = (b.y - a.y) * 0.083333336f;
        float y = a.y;
        for (int row = 2; row < kIconSize - 2; ++row, y += stepY) {
            float x = a.x;
            for (int column = 2; column < kIconSize - 2; ++column, x += stepX) {
                // A new record for each pixel keeps one sample's result from carrying over into
                // the next.
                SurfaceAttributes record;
                node.Shade(Vec3(x, y, 0), 1.0f, record, 1.0f, 1.0f);
                SetIconPixel(picture, column, row, DiffusePixel(record));
            }
        }
    }
    // The opaque area is one pixel wider on each side than the coloured one, which makes the black
    // ring visible as a frame.
    for (int y = 1; y < kIconSize - 1; ++y)
        for (int x = 1; x < kIconSize - 1; ++x)
            picture.opaque[y * kIconSize + x] = 1;
}

void MaterialNode::UpdateTreeIcon() {
    ProjectTreeHost& tree = Host().ProjectTree();
    if (GetTypeId() == kTypeBlobbyNode) {
        if (GetTreeItem())
            tree.SetItemImages(GetTreeItem(), kBlobbyTreeImage, kBlobbyTreeImage);
        return;
    }
    TreeImagePicture picture;
    DrawMaterialNodeIcon(*this, picture);
    // An index of 0 means that the node has no image yet. Later updates replace the image in its
    // slot, so the list does not grow with each edit.
    if (iconIndex != 0)
        tree.ReplaceImage(iconIndex, picture);
    else
        iconIndex = tree.AddImage(picture);
    if (GetTreeItem() && iconIndex != 0)
        tree.SetItemImages(GetTreeItem(), iconIndex, iconIndex);
}

void MaterialNode::UpdateTreeIconsUpward() {
    for (MaterialNode* node = this; node; node = AsMaterialNode(node->GetParent()))
        node->UpdateTreeIcon();
    // Repaints once after the whole walk instead of once per node.
    Host().ProjectTree().Repaint();
}

// Siblings are handled by the loop and children by recursion, so the depth of calls follows the
// depth of the tree. Unlike the upward walk, it does not repaint the tree.
void MaterialNode::UpdateTreeIconsOfChain() {
    for (MaterialNode* node = this; node; node = node->NextSiblingNode()) {
        node->UpdateTreeIcon();
        if (MaterialNode* child = node->FirstChildNode())
            child->UpdateTreeIconsOfChain();
    }
}

void MaterialCache::UpdateTreeIcons() {
    if (MaterialNode* root = GetRootNode())
        root->UpdateTreeIconsOfChain();
}
