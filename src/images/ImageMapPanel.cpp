// Decals, environment maps and rotoscopes on the property panel: the General page (name, file,
// kind, strength, transparent colour, gamma and caching, a thumbnail of the image), the Position
// page of the placed images and the Sequence page, which shows the sequence and applies nothing.
#include "foundation/PageEdit.h"
#include "foundation/StringMessages.h"
#include "images/Bitmap.h"
#include "images/ImageBuffer.h"
#include "images/ImageCache.h"
#include "images/ImageLoader.h"
#include "images/ImageMapImport.h"
#include "images/ImageThumbnail.h"
#include "images/Reflect.h"
#include "images/Rotoscope.h"
#include "images/Surface.h"
#include "platform/ContextMenu.h"
#include "platform/HostServices.h"
#include "platform/PropertyDialog.h"
#include "platform/ids/ImageStringIds.h"
#include "platform/ids/ObjectCommandIds.h"
#include "platform/ids/StringIds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Carries values both ways between the property panel's controls and the map on show.
// InitPropertyPage fills the fixed lists, FillPropertyPanel writes the map's values into the page,
// and the command handlers take one control's change back through EditFromPage, which gets one
// step that stores and one that refreshes the page or the views. Gamma, transparent colour and
// caching live in the ImageBuffer, so editing them reaches every map that shares the image. The
// thumbnail is prepared while a page is filled, and DrawPanelItem only shows it.
constexpr int kDecalGeneralPage = 205;
constexpr int kEnvironmentGeneralPage = 204;
constexpr int kRotoscopeGeneralPage = 209;
constexpr int kImagePositionPage = 1547;
constexpr int kImageSequencePage = 203;

constexpr int kControlMapName = 1103;
constexpr int kControlBrowse = 1276;
constexpr int kControlMapType = 1105;
constexpr int kControlMapValue = 1106;
constexpr int kControlTransparentColor = 1379;
constexpr int kControlGamma = 1380;
constexpr int kControlSeeThrough = 1163;
constexpr int kControlCached = 1381;
constexpr int kControlThumbnail = 1102;
constexpr int kControlImageInfo = 1110;
constexpr int kControlViewLabel = 1437;
constexpr int kControlViewList = 1154;
constexpr int kControlVisible = 1018;
constexpr int kControlPickable = 1026;
constexpr int kControlFrontProjection = 1019;

constexpr int kControlTop = 1308;
constexpr int kControlLeft = 1309;
constexpr int kControlRight = 1310;
constexpr int kControlBottom = 1311;

// The position in this list is the number stored in a decal's mapType, so reordering the names
// would change what stored maps mean. The callers of FillList pass the counts by hand and must
// follow a change in length.
constexpr const char* kDecalTypes[] = {"Color",        "Transparency", "Bump",     "Specularity",
                                       "Diffuse",      "Reflectivity", "Ambiance", "Cookie-Cut",
                                       "Displacement", "Fractal"};
// The position here is the number stored in viewKind.
constexpr const char* kRotoscopeViews[] = {"Front", "Back", "Left", "Right", "Top", "Bottom"};

// The sequence's play modes in the order of the page's radio buttons' meaning.
constexpr int kPlayModeRadios[] = {1098, 1100, 1099, 1097};

// One of the image's colour bytes as the gamma shows it, or back.
std::uint32_t GammaByte(std::uint32_t byte, float exponent) {
    // The added 0.5 makes the cast round to the nearest byte. With exponent 2, 128 gives 64.25 and
    // so 64; with exponent 0.5, 64 gives 127.75 and so 128 again.
    const double value = std::pow(byte / 255.0, static_cast<double>(exponent)) * 255 + 0.5;
    // The clamp must come before the cast, since converting a double that does not fit the
    // unsigned type is undefined. A byte of 255 reaches 255.5 and is held at 255.
    return static_cast<std::uint32_t>(std::min(255.0, std::max(0.0, value)));
}

std::uint32_t GammaColor(std::uint32_t colour, float exponent) {
    std::uint32_t result = 0;
    // Shifts of 0, 8 and 16 treat the three colour bytes apart and leave the top byte 0. With
    // exponent 2, 0x00FF8000 becomes 0x00FF4000.
    for (int shift = 0; shift < 24; shift += 8)
        result |= GammaByte((colour >> shift) & 0xff, exponent) << shift;
    return result;
}

void FillList(PropertyDialogHost& panel, int id, const char* const* items, int count) {
    // Emptied first, so that filling the list again does not double its entries.
    panel.ResetContent(id);
    for (int i = 0; i < count; ++i)
        panel.AddString(id, items[i]);
}

// What every General page shows of the map's name and image.
void FillImageControls(PropertyDialogHost& panel, const VeskObject& map, ImageBuffer* image) {
    panel.SetItemPath(kControlMapName, map.GetName().CStr());
    // The three controls enabled here write into the image itself, so they are of use only when
    // there is a usable one. A map with no image at all is reported as a file not found.
    const bool hasImage = IsImageUsable(image);
    panel.EnableItem(kControlCached, hasImage);
    panel.EnableItem(kControlGamma, hasImage);
    panel.EnableItem(kControlTransparentColor, hasImage);
    if (!hasImage) {
        // A file that is there but cannot be read says what is wrong with it.
        const bool unreadable = image && image->missingReason != kImageLoadNotFound;
        panel.SetItemText(kControlImageInfo,
                          unreadable ? std::string(DescribeImageProblem(image->missingReason))
                                     : LoadStringText(kStringFileNotFound));
        return;
    }
    panel.CheckDlgButton(kControlCached, (image->flags & kImageCache) ? 1 : 0);
    panel.SetItemFloat(kControlGamma, image->gamma);
    char info[64];
    // An image of 640 by 480 with three channels reads "640x480 24-Bit".
    std::snprintf(info, sizeof info, "%hdx%hd %d-Bit", image->width, image->height,
                  image->channels * 8);
    panel.SetItemText(kControlImageInfo, info);
    // The image stores the colour as it is before gamma, while the well shows it after gamma.
    // SetTransparentColor goes the other way with the inverse exponent.
    const std::uint32_t stored = image->backgroundColor & 0x00FFFFFFu;
    panel.SetWellColor(kControlTransparentColor,
                       image->gamma != 1.0f ? GammaColor(stored, image->gamma) : stored);
}

void FillPositionPage(PropertyDialogHost& panel, const Bitmap& map) {
    // cornerA holds Left and Top, cornerB Right and Bottom; Bitmap::HandleCommand stores them back
    // in the same pairs.
    panel.SetItemFloat(kControlLeft, map.cornerA.x);
    panel.SetItemFloat(kControlRight, map.cornerB.x);
    panel.SetItemFloat(kControlTop, map.cornerA.y);
    panel.SetItemFloat(kControlBottom, map.cornerB.y);
}

float TypedNumber(int id) {
    // Starts at 0 so that the answer is defined even when GetItemFloat writes nothing.
    float value = 0;
    GetPropertyDialog().GetItemFloat(id, value);
    return value;
}

// The gamma typed into the page of `map`: stored only when it is a number above 0, as the
// correction raises to it; anything else puts the stored gamma back in the edit. The gamma the
// map has already leaves it unmodified.
void TakeTypedGamma(VeskObject& map, ImageBuffer* image) {
    const float gamma = TypedNumber(kControlGamma);
    // Written as "not above 0" so that it turns away NaN as well, for which every ordered
    // comparison is false; isfinite turns away infinity.
    if (!IsImageUsable(image) || !(gamma > 0) || !std::isfinite(gamma)) {
        map.FillPropertyPanel(-1);
        return;
    }
    EditFromPage(
        map,
        [&] {
            const bool changed = image->gamma != gamma;
            image->gamma = gamma;
            return changed;
        },
        [] {});
}

void TakeCachedBox(ImageBuffer* image) {
    if (!image)
        return;
    // ReleaseAllImagePixels spares an image with this flag. TrimImageCache does not look at it, so
    // a cached image can still lose its pixels when memory runs short.
    if (GetPropertyDialog().IsDlgButtonChecked(kControlCached))
        image->flags |= kImageCache;
    else
        image->flags &= ~kImageCache;
}

// The image of the chosen file for frame 1 of the sequence; when it cannot be loaded the user is
// told and null comes back, the map keeping its name and image.
ImageBuffer* LoadChosenImage(const String& path, const ImageSequence& sequence) {
    // Chosen now, the file is read again even when it was missing or damaged before.
    ForgetMissingImage(path);
    // LoadImageFile would hand back a record still marked Missing without opening the file, which
    // is why the mark goes first. A null answer and an image that is not usable both lead to the
    // message.
    ImageBuffer* image = LoadImageFile(path, MapSequenceFrame(sequence, 1), 0);
    if (IsImageUsable(image))
        return image;
    ShowMessage(FormatString1(LoadStringCopy(kStringImageKeptOnFailedLoad), path),
                kMessageExclamation);
    return nullptr;
}

void RedrawViewsOfMap(VeskObject& map) {
    WorkspaceHost& workspace = Host().Workspace();
    workspace.RedrawViews(workspace.DocumentsShowing(map));
}

// After a decal changed how it looks over its view.
void PresentDecalChange(Surface& decal) {
    using ViewRequest = WorkspaceHost::ViewRequest;
    WorkspaceHost& workspace = Host().Workspace();
    workspace.RequestViewsOfObject(decal, ViewRequest::Present);
    if (decal.view)
        workspace.RequestViewsOfObject(decal, ViewRequest::UpdateManipulators);
    workspace.RequestViewsOfObject(decal, ViewRequest::RenderDirty);
}

// Answers the page on show when dialogId names it or is -1, and otherwise 0, which is no page's
// number. With page 205 shown, -1 and 205 give 205 but 1547 gives 0, so a request to fill a page
// that is not on show falls to the default case and paints nothing.
int ShownPage(int dialogId) {
    PropertyDialogHost& panel = GetPropertyDialog();
    const int shown = panel.ShownPageId();
    return dialogId == -1 || dialogId == shown ? shown : 0;
}

// Takes the picture and draws nothing: the thumbnail is made while the page is filled.
class ThumbnailMaker : public DrawingTarget {
public:
    bool Blit(int, int, int, int, const std::uint32_t*, int, int) override { return true; }
    void DrawText(int, int, const std::string&) override {}
    void DrawSunkenEdge(const DrawRect&) override {}
};

// The thumbnail's size in pixels, inside the panel's thumbnail button.
constexpr DrawRect kThumbnailRect = {0, 0, 80, 60};

// Reading, scaling and converting the image show their progress and keep the windows painted,
// which a paint cannot allow: the thumbnail is made while the page is filled, and the paint
// only shows it.
void MakeThumbnail(ImageBuffer* image, const ImageSequence& sequence) {
    // The image's displayBitmap tells that the work is done: later fills of the page cost nothing
    // while it exists.
    if (!IsImageUsable(image) || image->displayBitmap)
        return;
    ThumbnailMaker maker;
    DrawImageThumbnail(*image, maker, kThumbnailRect,
                       static_cast<float>(MapSequenceFrame(sequence, 1)), false);
}

void DrawMapThumbnail(ImageBuffer* image, const ImageSequence& sequence, int controlId,
                      const OwnerDrawItem* item) {
    if (controlId != kControlThumbnail || !item || !item->target)
        return;
    // An image without a display bitmap gets the empty frame, as making one here would start the
    // reading and scaling that a paint cannot allow.
    if (IsImageUsable(image) && image->displayBitmap)
        DrawImageThumbnail(*image, *item->target, item->rect,
                           static_cast<float>(MapSequenceFrame(sequence, 1)), false);
    else
        item->target->DrawSunkenEdge(item->rect);
}

} // namespace

// Takes the colour as the user sees it, after gamma, and stores what the image's own bytes would
// be before it. With gamma 2 the exponent is 0.5, so a picked byte of 64 is stored as 128, and
// FillImageControls shows it as 64 again. The gamma must not be 0, which TakeTypedGamma sees to
// for typed values.
void ImageBuffer::SetTransparentColor(std::uint32_t colour) {
    backgroundColor = colour & 0x00FFFFFFu;
    const float exponent = 1 / gamma;
    if (exponent != 1.0f)
        backgroundColor = GammaColor(backgroundColor, exponent);
}

void FillSequencePage(PropertyDialogHost& panel, const ImageSequence& sequence) {
    // The radio ids do not follow the modes in order: playMode 1 checks control 1100 and unchecks
    // 1098, 1099 and 1097. A mode outside 0 to 3 leaves all four unchecked.
    for (int mode = 0; mode < 4; ++mode)
        panel.CheckDlgButton(kPlayModeRadios[mode], sequence.playMode == mode ? 1 : 0);
    panel.SetItemInt(1092, sequence.wait);
    panel.SetItemInt(1093, sequence.start);
    panel.SetItemInt(1094, sequence.end);
    panel.SetItemInt(1095, sequence.step);
    panel.SetItemInt(1096, sequence.hold);
}

int Bitmap::HandleCommand(int id, int notificationCode) {
    if (id != kControlTop && id != kControlLeft && id != kControlRight && id != kControlBottom)
        return VeskObject::HandleCommand(id, notificationCode);
    // Other notifications from the four edits are answered as handled without touching the map, so
    // they do not reach VeskObject.
    if (notificationCode != kNotifyTextChange)
        return 1;
    const float value = TypedNumber(id);
    EditFromPage(
        *this,
        [&] {
            switch (id) {
            case kControlTop:
                cornerA.y = value;
                break;
            case kControlLeft:
                cornerA.x = value;
                break;
            case kControlRight:
                cornerB.x = value;
                break;
            // Only Bottom can arrive here, as the test at the top lets through just the four
            // edges.
            default:
                cornerB.y = value;
                break;
            }
        },
        [this] {
            // With -1 the page on show is filled again, whichever it is, so the edit shows the
            // number as it was stored.
            FillPropertyPanel(-1);
            RedrawViewsOfMap(*this);
        });
    return 1;
}

void Surface::InitPropertyPage(int dialogId) {
    if (dialogId == kDecalGeneralPage)
        FillList(GetPropertyDialog(), kControlMapType, kDecalTypes, 10);
}

void Surface::FillPropertyPanel(int dialogId) {
    PropertyDialogHost& panel = GetPropertyDialog();
    switch (ShownPage(dialogId)) {
    case kDecalGeneralPage:
        FillImageControls(panel, *this, image);
        panel.SetCurSel(kControlMapType, mapType);
        // The strength is stored as a fraction and shown as a percentage: 0.5 reads 50, and the
        // command handler divides by 100 on the way back.
        panel.SetItemFloat(kControlMapValue, value * 100);
        panel.CheckDlgButton(kControlSeeThrough, (mapFlags & kSurfaceSeeThrough) ? 1 : 0);
        // Comes before RedrawItem, so that the paint it asks for finds the display bitmap ready.
        MakeThumbnail(image, sequence);
        panel.RedrawItem(kControlThumbnail);
        break;
    case kImagePositionPage:
        FillPositionPage(panel, *this);
        break;
    case kImageSequencePage:
        FillSequencePage(panel, sequence);
        break;
    default:
        return;
    }
    panel.RepaintNow();
}

void Surface::DrawPanelItem(int controlId, const OwnerDrawItem* item) {
    DrawMapThumbnail(image, sequence, controlId, item);
}

void Surface::UpdateMenu(ContextMenu& menu) {
    // A decal is applied through the view it is placed in.
    menu.EnableMenuItem(kCommandApplyDecal, view != nullptr);
}

// Answers 1 for each control it knows, even when nothing was changed, and 0 for an id that is not
// one of them.
int Surface::HandleGeneralPage(int id, int notificationCode) {
    PropertyDialogHost& panel = GetPropertyDialog();
    switch (id) {
    case kControlMapType:
        // A negative selection counts as the first entry; cast directly, -1 would be stored as
        // 255.
        EditFromPage(
            *this, [&] { mapType = static_cast<std::uint8_t>(std::max(0, panel.GetCurSel(id))); },
            [] {});
        return 1;
    case kControlMapValue:
        if (notificationCode != kNotifyTextChange)
            return 1;
        EditFromPage(
            *this, [&] { value = TypedNumber(id) / 100; },
            [&] { panel.SetItemFloat(id, value * 100); });
        return 1;
    case kControlSeeThrough: {
        const bool seeThrough = panel.IsDlgButtonChecked(id) != 0;
        EditFromPage(
            *this,
            [&] {
                if (seeThrough)
                    mapFlags |= kSurfaceSeeThrough;
                else
                    mapFlags &= ~kSurfaceSeeThrough;
            },
            [this] { PresentDecalChange(*this); });
        return 1;
    }
    case kControlBrowse: {
        String path;
        // A cancelled dialog and a failed load both leave before EditFromPage, so neither counts
        // as an edit of the decal.
        if (!AskForImageFile(path))
            return 1;
        ImageBuffer* loaded = LoadChosenImage(path, sequence);
        if (!loaded)
            return 1;
        EditFromPage(
            *this,
            [&] {
                SetName(path);
                TakeImage(loaded);
                // Made again from the new image when next drawn.
                if (displayBitmap)
                    DeleteDisplayBitmap();
            },
            [this] {
                FillPropertyPanel(-1);
                PresentDecalChange(*this);
            });
        return 1;
    }
    case kControlTransparentColor:
        if (!IsImageUsable(image))
            return 1;
        EditFromPage(
            *this, [&] { image->SetTransparentColor(panel.GetWellColor(id)); },
            [this] { PresentDecalChange(*this); });
        return 1;
    case kControlGamma:
        if (notificationCode == kNotifyTextChange)
            TakeTypedGamma(*this, image);
        return 1;
    case kControlCached:
        EditFromPage(
            *this, [this] { TakeCachedBox(image); }, [this] { PresentDecalChange(*this); });
        return 1;
    default:
        return 0;
    }
}

void Reflect::InitPropertyPage(int dialogId) {
    if (dialogId != kEnvironmentGeneralPage)
        return;
    // The decal's kinds without Displacement: Fractal is the ninth.
    PropertyDialogHost& panel = GetPropertyDialog();
    FillList(panel, kControlMapType, kDecalTypes, 8);
    // Lands at position 8, so mapType 8 is Fractal on an environment map but Displacement on a
    // decal. The two numberings must not be mixed when a value is carried from one kind to the
    // other.
    panel.AddString(kControlMapType, kDecalTypes[9]);
}

void Reflect::FillPropertyPanel(int dialogId) {
    PropertyDialogHost& panel = GetPropertyDialog();
    switch (ShownPage(dialogId)) {
    case kEnvironmentGeneralPage:
        FillImageControls(panel, *this, image);
        panel.SetCurSel(kControlMapType, mapType);
        panel.SetItemFloat(kControlMapValue, value * 100);
        MakeThumbnail(image, sequence);
        panel.RedrawItem(kControlThumbnail);
        break;
    case kImageSequencePage:
        FillSequencePage(panel, sequence);
        break;
    default:
        return;
    }
    panel.RepaintNow();
}

void Reflect::DrawPanelItem(int controlId, const OwnerDrawItem* item) {
    DrawMapThumbnail(image, sequence, controlId, item);
}

int Reflect::HandleCommand(int id, int notificationCode) {
    PropertyDialogHost& panel = GetPropertyDialog();
    switch (id) {
    case kControlMapType:
        EditFromPage(
            *this, [&] { mapType = static_cast<std::uint8_t>(std::max(0, panel.GetCurSel(id))); },
            [] {});
        break;
    case kControlMapValue:
        // Only a change of the text is taken. The refresh step then writes the stored value back
        // as a percentage.
        if (notificationCode == kNotifyTextChange)
            EditFromPage(
                *this, [&] { value = TypedNumber(id) / 100; },
                [&] { panel.SetItemFloat(id, value * 100); });
        break;
    case kControlBrowse: {
        // The image stays the one loaded before until the map is next read from its file.
        String path;
        // The path is taken without a trial load, so an unreadable file brings no message at this
        // point. A cancelled dialog changes nothing.
        if (AskForImageFile(path))
            EditFromPage(
                *this, [&] { SetName(path); }, [this] { FillPropertyPanel(-1); });
        break;
    }
    case kControlTransparentColor:
        if (IsImageUsable(image))
            EditFromPage(
                *this, [&] { image->SetTransparentColor(panel.GetWellColor(id)); }, [] {});
        break;
    case kControlGamma:
        if (notificationCode == kNotifyTextChange)
            TakeTypedGamma(*this, image);
        break;
    case kControlCached:
        EditFromPage(
            *this, [this] { TakeCachedBox(image); }, [] {});
        break;
    default:
        return VeskObject::HandleCommand(id, notificationCode);
    }
    // The map's changes are reported as not handled, as every control of its page is.
    return 0;
}

void Rotoscope::InitPropertyPage(int dialogId) {
    if (dialogId == kRotoscopeGeneralPage)
        FillList(GetPropertyDialog(), kControlViewList, kRotoscopeViews, 6);
}

void Rotoscope::FillPropertyPanel(int dialogId) {
    PropertyDialogHost& panel = GetPropertyDialog();
    switch (ShownPage(dialogId)) {
    case kRotoscopeGeneralPage: {
        FillImageControls(panel, *this, image);
        panel.CheckDlgButton(kControlVisible, (rotoscopeFlags & kRotoscopeVisible) ? 1 : 0);
        const VeskObject* owner = GetParent();
        // A camera's rotoscope offers front projection in place of the view list and the pickable
        // box. Just the controls that are shown get their values, so the hidden ones may hold
        // those of an earlier map.
        const bool ofCamera = owner && owner->GetTypeId() == kTypeCameraOwner;
        for (int id : {kControlViewLabel, kControlViewList, kControlPickable})
            panel.ShowItem(id, !ofCamera);
        panel.ShowItem(kControlFrontProjection, ofCamera);
        if (ofCamera) {
            panel.CheckDlgButton(kControlFrontProjection,
                                 (rotoscopeFlags & kRotoscopeFrontProjection) ? 1 : 0);
        } else {
            panel.SetCurSel(kControlViewList, viewKind);
            panel.CheckDlgButton(kControlPickable, (rotoscopeFlags & kRotoscopePickable) ? 1 : 0);
        }
        MakeThumbnail(image, sequence);
        panel.RedrawItem(kControlThumbnail);
        break;
    }
    case kImagePositionPage:
        FillPositionPage(panel, *this);
        break;
    case kImageSequencePage:
        FillSequencePage(panel, sequence);
        break;
    default:
        return;
    }
    panel.RepaintNow();
}

void Rotoscope::DrawPanelItem(int controlId, const OwnerDrawItem* item) {
    DrawMapThumbnail(image, sequence, controlId, item);
}

int Rotoscope::HandleCommand(int id, int notificationCode) {
    PropertyDialogHost& panel = GetPropertyDialog();
    // Read for whatever control sent the command, but used only by setBit, in the cases of the
    // check boxes.
    const bool checked = panel.IsDlgButtonChecked(id) != 0;
    auto setBit = [&](std::uint32_t bit) {
        rotoscopeFlags = checked ? (rotoscopeFlags | bit) : (rotoscopeFlags & ~bit);
    };
    switch (id) {
    case kControlViewList:
        // As with the map types, a negative selection is stored as 0, the Front view.
        EditFromPage(
            *this, [&] { viewKind = static_cast<std::int16_t>(std::max(0, panel.GetCurSel(id))); },
            [this] { RedrawViewsOfMap(*this); });
        break;
    case kControlVisible:
        EditFromPage(
            *this, [&] { setBit(kRotoscopeVisible); }, [this] { RedrawViewsOfMap(*this); });
        break;
    case kControlPickable:
        EditFromPage(
            *this, [&] { setBit(kRotoscopePickable); }, [] {});
        break;
    case kControlFrontProjection:
        EditFromPage(
            *this, [&] { setBit(kRotoscopeFrontProjection); }, [] {});
        break;
    case kControlBrowse: {
        String path;
        // Null stands for a cancelled dialog as well as a failed load; for the latter
        // LoadChosenImage has already told the user.
        ImageBuffer* loaded = AskForImageFile(path) ? LoadChosenImage(path, sequence) : nullptr;
        if (!loaded)
            break;
        EditFromPage(
            *this,
            [&] {
                SetName(path);
                image = loaded;
                // This is the map's own display bitmap, apart from the one the image keeps for its
                // thumbnail. It was made from the old image and would go on showing it.
                if (displayBitmap)
                    DeleteDisplayBitmap();
            },
            [this] {
                FillPropertyPanel(-1);
                RedrawViewsOfMap(*this);
            });
        break;
    }
    case kControlTransparentColor:
        if (!IsImageUsable(image))
            break;
        EditFromPage(
            *this,
            [&] {
                image->SetTransparentColor(panel.GetWellColor(id));
                // The map's bitmap was made with the former transparent colour, so it is dropped
                // before the refresh step redraws the views.
                if (displayBitmap)
                    DeleteDisplayBitmap();
            },
            [this] { RedrawViewsOfMap(*this); });
        break;
    case kControlGamma:
        if (notificationCode == kNotifyTextChange)
            TakeTypedGamma(*this, image);
        break;
    case kControlCached:
        EditFromPage(
            *this, [this] { TakeCachedBox(image); }, [this] { Update(); });
        break;
    default:
        // The Position page's edits are the placed image's.
        return Bitmap::HandleCommand(id, notificationCode);
    }
    return 0;
}
