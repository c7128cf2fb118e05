// Create Icon: the model view's picture rendered with the final renderer into the model's 32 by
// 32 icon, the white background (and anything else pure white) made transparent.
#include "modeler/ui/CFigureView.h"

#include "choreography/Chor.h"
#include "choreography/ScriptObject.h"
#include "foundation/IconImage.h"
#include "images/DibBlock.h"
#include "model/FigureCache.h"
#include "modeler/ModelIcon.h"
#include "modeler/ui/CFigureDoc.h"
#include "platform/HostServices.h"
#include "platform/ids/CommandIds.h"
#include "render/interactive/InterfaceRenderInfo.h"

#include <memory>

namespace {

// The General page of a model, refreshed to show the new icon.
constexpr int kModelGeneralPage = 224;

} // namespace

void IconFromPicture(const DibBlock& image, IconImage& icon) {
    // A picture too small for the icon leaves it untouched. Of a larger one only the top left
    // corner is used, without scaling.
    if (image.Width() < IconImage::kSize || image.Height() < IconImage::kSize)
        return;
    // The cast is there only to call TopDownRow; the pixels are read and not written.
    auto& picture = const_cast<DibBlock&>(image);
    for (int row = 0; row < IconImage::kSize; ++row) {
        const std::uint8_t* pixels = picture.TopDownRow(row);
        std::uint8_t* colors = icon.colors + row * IconImage::kColorRowBytes;
        for (int column = 0; column < IconImage::kSize; ++column) {
            const std::uint8_t* pixel = pixels + column * 3;
            std::uint8_t* color = colors + column * 3;
            if (pixel[0] == 255 && pixel[1] == 255 && pixel[2] == 255) {
                // A transparent pixel gets black as its colour and its bit in the mask.
                color[0] = color[1] = color[2] = 0;
                // The mask holds eight pixels a byte, leftmost in the highest bit: column 10 falls
                // in byte 10 / 8 = 1 with bit 0x80 >> 2 = 0x20. Bits are only ever set here, so
                // the mask must arrive cleared, as a new IconImage from make_unique does.
                icon.mask[row * IconImage::kMaskRowBytes + column / 8] |=
                    static_cast<std::uint8_t>(0x80 >> (column % 8));
            } else {
                color[0] = pixel[0];
                color[1] = pixel[1];
                color[2] = pixel[2];
            }
        }
    }
}

void CFigureView::AddCreateIconCommand() {
    OnCommand(kCommandCreateIcon, [this] { OnCreateIcon(); });
}

void CFigureView::OnCreateIcon() {
    CFigureDoc* document = GetFigureDocument();
    FigureCache* model = document ? document->GetModel() : nullptr;
    if (!model)
        return;
    // The old icon goes first, so a render that fails leaves the model without one. The panel is
    // refreshed in both cases.
    model->icon.reset();
    BuildModelIcon(model->icon);
    model->SetModified();
    model->FillPropertyPanel(kModelGeneralPage);
}

// The icon is replaced only after a complete render; on each failure the caller's pointer stays as
// it was.
void CFigureView::BuildModelIcon(std::unique_ptr<IconImage>& icon) {
    if (!renderInfo)
        return;
    std::unique_ptr<IconRenderInfo> context(new IconRenderInfo(renderInfo->GetDocumentKind()));
    if (!context)
        return;
    context->SetFlags(kRenderFinal);
    // The region's corners are inclusive, so kSize - 1 gives 0 to 31, which is 32 pixels each way.
    if (!SetupRegionRender(*context, 0, 0, IconImage::kSize - 1, IconImage::kSize - 1))
        return;
    // The icon is rendered whole before it is taken: nothing previews into the view.
    context->ClearFlags(kRenderProgressive);
    HostServices& host = Host();
    host.BeginWaitCursor();
    auto made = std::make_unique<IconImage>();
    // The picture is taken with the view's own settings at its present time, which is why the icon
    // matches what the view shows.
    context->CopyViewSettings(*renderInfo, GetViewTime());
    Bone* first = context->sceneRoot ? ScriptObject::FirstChildObject(context->sceneRoot) : nullptr;
    FrameBuffer& frame = context->frameBuffer;
    // The order of the conditions matters: the scene must be drawn before the frame is resolved,
    // and Image() is asked only after that. A scene without a first object ends here with no icon.
    if (first && context->RenderScene(first, 1, RenderKind::kWhole) == kRenderDrawn &&
        frame.Resolve(true, nullptr, context->IsDithered(), false) && frame.Image()) {
        IconFromPicture(*frame.Image(), *made);
        icon = std::move(made);
    }
    // The pixels have been copied into the icon by now, so the image can go. These releases run
    // after a failed render too, and the wait cursor is ended in both cases.
    frame.FreeImage();
    frame.ReleaseFragments();
    context->ReleaseRenderCaches();
    host.EndWaitCursor();
}
