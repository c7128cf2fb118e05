// Cameras on the property panel: the definition's Attributes page edits the definition and
// updates every placed camera; the placed camera's Attributes page keys its channel at the
// current frame. Also the definition's export command, which only proposes a file name.
#include "animation/ObjectSkeletalChannels.h"
#include "animation/SkeletalChannel.h"
#include "choreography/Camera.h"
#include "choreography/CameraCache.h"
#include "choreography/ObjectPanelSupport.h"
#include "foundation/FileDialogs.h"
#include "foundation/PageEdit.h"
#include "images/ImageMapImport.h"
#include "platform/PropertyDialog.h"
#include "platform/ids/ChoreographyStringIds.h"
#include "platform/ids/ObjectCommandIds.h"
#include "platform/ids/StringIds.h"

#include <iterator>

namespace {

// Shows camera settings on the property pages and carries edits back into the objects. Definitions
// and placed cameras both gather their numbers into a CameraSettings, from which shared helpers
// set the spins and the edit fields. Most edits go to EditFromPage as two callables, one that
// changes the object and one that redraws. A definition stores a new value in its own field; a
// placed camera stores it too and also sets a key when ChannelForKeyNow finds a channel.
constexpr int kCameraCachePage = 228;
constexpr int kPlacedCameraPage = 1556;

constexpr PropertyPageEntry kCameraCachePages[] = {
    {kStringAttributes, kCameraCachePage, 0}, {kStringBone, 188, 0}, {kStringPosition, 191, 0}};
constexpr PropertyPageEntry kPlacedCameraPages[] = {{kStringAttributes, kPlacedCameraPage, 0},
                                                    {kStringTranslate, 230, 0},
                                                    {kStringScale, 231, 0},
                                                    {kStringRotate, 232, 0}};

constexpr int kControlOrthogonal = 1202;
constexpr int kControlGame = 1203;
constexpr int kControlPerspective = 1204;
constexpr int kControlBackground = 1024;
constexpr int kControlFocalLength = 1214;
constexpr int kControlFocusDistance = 1429;
constexpr int kControlAperture = 1427;
constexpr int kControlFogDistance = 1416;
constexpr int kControlGlobalAmbiance = 1420;
constexpr int kControlConeVisible = 1018;

constexpr int kCameraTypeIcons[][2] = {
    {kControlOrthogonal, 224}, {kControlGame, 225}, {kControlPerspective, 226}};

// SettingsOf fills this by position and every member is a float, so a change of order here must be
// made in both overloads as well; the compiler would accept swapped values.
struct CameraSettings {
    float focalLength, focusDistance, aperture, fogDistance, globalAmbiance;
};

// The five spins; a placed camera's focal length starts at 1.
void SetCameraSpins(PropertyDialogHost& panel, const CameraSettings& values, int lowestFocal) {
    // Each row starts with the id of the spin, not of the edit field beside it: focal length has
    // spin 1428 and edit field 1214. The lowest focal length is a parameter because a definition
    // passes 0 and a placed camera 1.
    const SpinSetting spins[] = {{1428, lowestFocal, 10000, values.focalLength},
                                 {1426, 1, 22, values.aperture},
                                 {1430, 0, 32767, values.focusDistance},
                                 {1423, 0, 32767, values.fogDistance},
                                 {1424, -100, 100, values.globalAmbiance}};
    SetSpins(panel, spins, static_cast<int>(std::size(spins)));
}

void ShowCameraEdits(PropertyDialogHost& panel, const CameraSettings& values) {
    panel.SetItemFloat(kControlFocalLength, values.focalLength);
    panel.SetItemFloat(kControlAperture, values.aperture);
    panel.SetItemFloat(kControlFocusDistance, values.focusDistance);
    panel.SetItemFloat(kControlFogDistance, values.fogDistance);
    panel.SetItemFloat(kControlGlobalAmbiance, values.globalAmbiance);
}

CameraSettings SettingsOf(const CameraCache& cache) {
    return {cache.focalLength, cache.focusDistance, cache.aperture, cache.fogDistance,
            cache.globalAmbiance};
}

CameraSettings SettingsOf(const Camera& camera) {
    return {camera.focalLength, camera.focusDistance, camera.aperture, camera.fogDistance,
            camera.globalAmbiance};
}

bool IsCameraEdit(int id) {
    return id == kControlFocalLength || id == kControlFocusDistance || id == kControlAperture ||
           id == kControlFogDistance || id == kControlGlobalAmbiance;
}

float TypedValue(int id) {
    // Set beforehand so that the result is defined whatever GetItemFloat does with text it cannot
    // read.
    float value = 0;
    GetPropertyDialog().GetItemFloat(id, value);
    return value;
}

// The views a typed value shows in: the fog distance in the object's views, the global
// ambiance in its shaded ones, any other value where `otherwise` redraws it.
template <class Otherwise> void RedrawAfterValue(VeskObject& object, int id, Otherwise otherwise) {
    // Focal length, focus distance and aperture fall to `otherwise`: a definition passes
    // UpdateInstances there, a placed camera RefreshViewsAfterKey.
    if (id == kControlFogDistance)
        RedrawObjectViews(object);
    else if (id == kControlGlobalAmbiance)
        RedrawShadedObjectViews(object);
    else
        otherwise();
}

} // namespace

const PropertyPageEntry* CameraCache::GetPropertyPages() const {
    return kCameraCachePages;
}

void CameraCache::InitPropertyPage(int dialogId) {
    // The base class is called for every page, since the Bone and Position pages belong to it;
    // only the Attributes page goes on below.
    BoneCache::InitPropertyPage(dialogId);
    if (dialogId != kCameraCachePage)
        return;
    PropertyDialogHost& panel = GetPropertyDialog();
    for (const auto& [controlId, iconId] : kCameraTypeIcons)
        panel.SetItemIcon(controlId, iconId);
    panel.SetWellColor(kControlBackground, WellColorOf(backgroundColor));
    SetCameraSpins(panel, SettingsOf(*this), 0);
}

void CameraCache::FillPropertyPanel(int dialogId) {
    PropertyDialogHost& panel = GetPropertyDialog();
    const int shown = panel.ShownPageId();
    // An id of -1 means whichever page is shown. A request for a page that is not shown is
    // dropped: with 228 on screen, a call for 191 writes nothing.
    if (dialogId != -1 && dialogId != shown)
        return;
    if (shown == kCameraCachePage) {
        // All three buttons are written each time, so the one chosen earlier is cleared when the
        // type changes.
        panel.CheckDlgButton(kControlOrthogonal, type == kCameraOrthogonal ? 1 : 0);
        panel.CheckDlgButton(kControlGame, type == kCameraGame ? 1 : 0);
        panel.CheckDlgButton(kControlPerspective, type == kCameraPerspective ? 1 : 0);
        panel.SetWellColor(kControlBackground, WellColorOf(backgroundColor));
        ShowCameraEdits(panel, SettingsOf(*this));
    } else {
        BoneCache::FillPropertyPanel(dialogId);
    }
    panel.RepaintNow();
}

int CameraCache::HandleCommand(int id, int notificationCode) {
    // Answers 1 even when the dialog is cancelled, because the command has been dealt with either
    // way.
    if (id == kCommandExport) {
        Export();
        return 1;
    }
    // The bone has first call on every other id, so the cases below are reached only when it
    // answers 0.
    if (BoneCache::HandleCommand(id, notificationCode))
        return 1;
    PropertyDialogHost& panel = GetPropertyDialog();
    switch (id) {
    case kControlBackground:
        EditFromPage(
            *this, [&] { SetBackgroundBytes(BytesOfWellColor(panel.GetWellColor(id))); },
            [this] { RedrawObjectViews(*this); });
        return 1;
    case kControlOrthogonal:
    case kControlGame:
    case kControlPerspective:
        EditFromPage(
            *this,
            [&] {
                // The case labels let in just three ids, so the last branch can only be the
                // perspective button.
                type = id == kControlOrthogonal ? kCameraOrthogonal
                       : id == kControlGame     ? kCameraGame
                                                : kCameraPerspective;
            },
            [this] { UpdateInstances(); });
        return 1;
    default:
        break;
    }
    // Must stay ahead of the field choice below, whose last branch takes any id it does not
    // recognise as global ambiance.
    if (!IsCameraEdit(id))
        return 0;
    // Only what the user types changes the value: focus moving in or out changes nothing.
    if (notificationCode != kNotifyTextChange)
        return 1;
    // The text is read once, before the edit begins, and the change step works from this copy.
    const float value = TypedValue(id);
    // Picks the member to write by control id: 1427 gives aperture, and 1420, matching none of the
    // tests, gives globalAmbiance.
    float* field = id == kControlFocalLength     ? &focalLength
                   : id == kControlFocusDistance ? &focusDistance
                   : id == kControlAperture      ? &aperture
                   : id == kControlFogDistance   ? &fogDistance
                                                 : &globalAmbiance;
    EditFromPage(
        *this, [&] { *field = value; },
        [&] { RedrawAfterValue(*this, id, [this] { UpdateInstances(); }); });
    return 1;
}

bool CameraCache::Export() {
    String path = GetName().GetFileTitle();
    path.Append(String(".kup"));
    String extension("kup");
    // The motion-control format is not written: the command offers the name and ends there.
    return RunFileDialog(kStringExportCameraAs, kStringCameraExportFilter, path, extension,
                         String("CAM")) != 0;
}

const PropertyPageEntry* Camera::GetPropertyPages() const {
    return kPlacedCameraPages;
}

void Camera::InitAttributesPage(PropertyDialogHost& panel) {
    panel.CheckDlgButton(kControlConeVisible, (cameraFlags & kCameraConeVisible) ? 1 : 0);
    panel.SetWellColor(kControlBackground, WellColorOf(backgroundColor));
    SetCameraSpins(panel, SettingsOf(*this), 1);
}

void Camera::FillAttributesPage(PropertyDialogHost& panel) {
    panel.SetWellColor(kControlBackground, WellColorOf(backgroundColor));
    ShowCameraEdits(panel, SettingsOf(*this));
}

int Camera::HandleCommand(int id, int notificationCode) {
    PropertyDialogHost& panel = GetPropertyDialog();
    switch (id) {
    case kControlConeVisible:
        EditFromPage(
            *this,
            [&] {
                // The flag is set from the state of the box rather than toggled, so the two agree
                // after each click. No key is set for it.
                if (panel.IsDlgButtonChecked(id))
                    cameraFlags |= kCameraConeVisible;
                else
                    cameraFlags &= ~kCameraConeVisible;
            },
            [this] { RefreshViewsAfterKey(*this); });
        return 1;
    case kControlBackground: {
        float time = 0;
        // Also fills in the time that the keys below are set at. Without a channel the colour
        // still changes, but nothing is keyed.
        SkeletalChannel* keyed = ChannelForKeyNow(*this, time);
        const std::array<std::uint8_t, 4> bytes = BytesOfWellColor(panel.GetWellColor(id));
        // Red first, to match the order of the bytes. CameraValues declares its floats blue first,
        // so they cannot be walked in memory order instead.
        float* const floats[] = {&backgroundRed, &backgroundGreen, &backgroundBlue};
        EditFromPage(
            *this,
            [&] {
                // Stops at three, leaving the fourth byte as it was.
                for (std::size_t i = 0; i < 3; ++i) {
                    backgroundColor[i] = bytes[i];
                    *floats[i] = ColorFloatFromByte(bytes[i]);
                    // The key is given the byte while the float field takes the fraction: byte 51
                    // is keyed as 51 and stored as 0.2. Adding i to the red item means that the
                    // green and blue items must directly follow it.
                    if (keyed)
                        keyed->SetItemKey(kItemRedBackground + static_cast<int>(i), time, bytes[i]);
                }
            },
            [this] { RedrawObjectViews(*this); });
        return 1;
    }
    case kCommandImportRotoscope:
        ImportRotoscope(*this);
        return 1;
    default:
        break;
    }
    // Here the base class comes last, the reverse of the definition's handler: it gets only ids
    // that are neither a case above nor one of the five edit fields.
    if (!IsCameraEdit(id))
        return ScriptObject::HandleCommand(id, notificationCode);
    if (notificationCode != kNotifyTextChange)
        return 1;
    const float value = TypedValue(id);
    float time = 0;
    SkeletalChannel* keyed = ChannelForKeyNow(*this, time);
    // Ties an edit field to its member and its channel item, so that one row decides both where a
    // value is stored and what is keyed. A new row also needs its control in IsCameraEdit, or the
    // command is passed to the base class before the table is read.
    struct Edit {
        int controlId;
        float Camera::*field;
        int item;
    };
    static constexpr Edit kEdits[] = {
        {kControlFocalLength, &Camera::focalLength, kItemFocalLength},
        {kControlFocusDistance, &Camera::focusDistance, kItemFocusDistance},
        {kControlAperture, &Camera::aperture, kItemAperture},
        {kControlFogDistance, &Camera::fogDistance, kItemFogDistance},
        {kControlGlobalAmbiance, &Camera::globalAmbiance, kItemGlobalAmbiance}};
    EditFromPage(
        *this,
        [&] {
            for (const Edit& edit : kEdits) {
                if (edit.controlId != id)
                    continue;
                // Written with or without a channel. For control 1416 the value goes into
                // fogDistance, then into a key of kItemFogDistance at the time found above.
                this->*edit.field = value;
                if (keyed)
                    keyed->SetItemKey(edit.item, time, value);
            }
        },
        [&] { RedrawAfterValue(*this, id, [this] { RefreshViewsAfterKey(*this); }); });
    return 1;
}
