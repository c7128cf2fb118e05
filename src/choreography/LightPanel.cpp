// Lights on the property panel: the definition's Attributes page edits the definition and
// updates every placed light; the placed light's Attributes page keys its channel at the current
// frame. Both show intensity and softness in percent and the cone as its full angle, the units
// of the channel items.
#include "animation/ObjectSkeletalChannels.h"
#include "animation/SkeletalChannel.h"
#include "choreography/Light.h"
#include "choreography/LightCache.h"
#include "choreography/ObjectPanelSupport.h"
#include "foundation/PageEdit.h"
#include "platform/PropertyDialog.h"
#include "platform/ids/StringIds.h"

#include <iterator>

namespace {

constexpr int kLightCachePage = 227;
constexpr int kPlacedLightPage = 1557;

// LightCache::GetPropertyPageCount returns 3 as a literal, so it must change together with the
// number of entries here.
constexpr PropertyPageEntry kLightCachePages[] = {
    {kStringAttributes, kLightCachePage, 0}, {kStringBone, 188, 0}, {kStringPosition, 191, 0}};
constexpr PropertyPageEntry kPlacedLightPages[] = {{kStringAttributes, kPlacedLightPage, 0},
                                                   {kStringTranslate, 230, 0},
                                                   {kStringScale, 231, 0},
                                                   {kStringRotate, 232, 0}};

constexpr int kControlKlieg = 1197;
constexpr int kControlBulb = 1198;
constexpr int kControlSun = 1199;
constexpr int kControlCastShadows = 1018;
constexpr int kControlUseShadowMaps = 1019;
constexpr int kControlLightColor = 1205;
constexpr int kControlIntensity = 1214;
constexpr int kControlWidth = 1207;
constexpr int kControlFallOff = 1208;
constexpr int kControlConeAngle = 1209;
constexpr int kControlSoftness = 1433;

constexpr int kLightTypeIcons[][2] = {
    {kControlBulb, 220}, {kControlKlieg, 221}, {kControlSun, 223}};

// The edits and labels each type enables: width and fall-off for bulbs and spots, cone and
// softness for spots alone.
constexpr int kSizeControls[] = {kControlWidth, 1210, kControlFallOff, 1211};
constexpr int kConeControls[] = {kControlConeAngle, 1212, kControlSoftness, 1432};

// The five numbers that both pages show, in stored units: intensity and softness as fractions, the
// cone as a half-angle. Definition and placed light are both reduced to this by SettingsOf, so one
// set of helpers serves the two pages.
struct LightSettings {
    float intensity, width, falloff, coneAngle, softness;
};

// Sets the spins in the units shown, with their limits. A default light gives 100, 5, 500, 30 and
// 50; the cone's limit of 180 is the full angle, so the stored half-angle reaches 90 at most by
// spinning.
void SetLightSpins(PropertyDialogHost& panel, const LightSettings& values) {
    const SpinSetting spins[] = {{1285, 0, 1000, values.intensity * 100},
                                 {1281, 0, 1000, values.width},
                                 {1282, 0, 10000, values.falloff},
                                 {1283, 0, 180, values.coneAngle * 2},
                                 {1434, 0, 100, values.softness * 100}};
    SetSpins(panel, spins, static_cast<int>(std::size(spins)));
}

// Applies the same factors as SetLightSpins, and both HandleCommand methods divide by them again.
// A factor changed in one place must change in all of them.
void ShowLightEdits(PropertyDialogHost& panel, const LightSettings& values) {
    panel.SetItemFloat(kControlIntensity, values.intensity * 100);
    panel.SetItemFloat(kControlWidth, values.width);
    panel.SetItemFloat(kControlFallOff, values.falloff);
    panel.SetItemFloat(kControlConeAngle, values.coneAngle * 2);
    panel.SetItemFloat(kControlSoftness, values.softness * 100);
}

// A bulb gets the size controls only, a spot gets both groups and a sun gets neither.
void EnableByLightType(PropertyDialogHost& panel, int type) {
    for (int id : kSizeControls)
        panel.EnableItem(id, type != kLightSun);
    for (int id : kConeControls)
        panel.EnableItem(id, type == kLightKlieg);
}

// Why a bulb's "Use Shadow Maps" stays grey.
constexpr const char* kBulbShadowsTip =
    "A bulb's shadows are always traced: shadow maps are for spots and suns.";

// The definition's page: also "Use Shadow Maps", for a light that casts shadows and can take
// them from a map.
void EnableByLightType(PropertyDialogHost& panel, const LightCache& light) {
    EnableByLightType(panel, light.type);
    // This only greys the control and leaves the stored bit alone, so a spot turned into a bulb
    // and back keeps its choice. LightCache::UsesShadowMaps leaves bulbs out by itself.
    panel.EnableItem(kControlUseShadowMaps,
                     (light.flags & kLightCastShadows) && light.CanUseShadowMaps());
    panel.SetItemTip(kControlUseShadowMaps, light.CanUseShadowMaps() ? "" : kBulbShadowsTip);
}

LightSettings SettingsOf(const LightCache& cache) {
    return {cache.intensity, cache.width, cache.falloff, cache.coneAngle, cache.softness};
}

LightSettings SettingsOf(const Light& light) {
    return {light.intensity, light.width, light.falloff, light.coneAngle, light.softness};
}

// Guards the switches in both HandleCommand methods, whose default case is softness. An id added
// here without a case of its own there would be stored as the softness.
bool IsLightEdit(int id) {
    return id == kControlIntensity || id == kControlWidth || id == kControlFallOff ||
           id == kControlConeAngle || id == kControlSoftness;
}

float TypedLightValue(int id) {
    // Stays 0 if the call below does not write a number.
    float value = 0;
    GetPropertyDialog().GetItemFloat(id, value);
    return value;
}

std::uint32_t WellColorOfLight(const Light& light) {
    // A placed light keeps three colour bytes while the well's conversion takes four, so the
    // fourth is given as 0.
    return WellColorOf({light.colorBytes[0], light.colorBytes[1], light.colorBytes[2], 0});
}

} // namespace

const PropertyPageEntry* LightCache::GetPropertyPages() const {
    return kLightCachePages;
}

void LightCache::InitPropertyPage(int dialogId) {
    // The bone's set-up runs for every page id; the icons and spins below belong to the light's
    // Attributes page alone.
    BoneCache::InitPropertyPage(dialogId);
    if (dialogId != kLightCachePage)
        return;
    PropertyDialogHost& panel = GetPropertyDialog();
    for (const auto& [controlId, iconId] : kLightTypeIcons)
        panel.SetItemIcon(controlId, iconId);
    SetLightSpins(panel, SettingsOf(*this));
}

void LightCache::FillPropertyPanel(int dialogId) {
    PropertyDialogHost& panel = GetPropertyDialog();
    const int shown = panel.ShownPageId();
    // With -1 whichever page is shown gets filled; any other id must be that of the shown page, or
    // nothing is touched.
    if (dialogId != -1 && dialogId != shown)
        return;
    if (shown == kLightCachePage) {
        panel.CheckDlgButton(kControlBulb, type == kLightBulb ? 1 : 0);
        panel.CheckDlgButton(kControlKlieg, type == kLightKlieg ? 1 : 0);
        panel.CheckDlgButton(kControlSun, type == kLightSun ? 1 : 0);
        panel.CheckDlgButton(kControlCastShadows, (flags & kLightCastShadows) ? 1 : 0);
        panel.CheckDlgButton(kControlUseShadowMaps, (flags & kLightUseShadowMaps) ? 1 : 0);
        ShowLightEdits(panel, SettingsOf(*this));
        EnableByLightType(panel, *this);
        panel.SetWellColor(kControlLightColor, WellColorOf(colorBytes));
    } else {
        BoneCache::FillPropertyPanel(dialogId);
    }
    panel.RepaintNow();
}

// The bone's pages get the command first, and a non-zero answer ends it there. Each edit hands
// EditFromPage two functions: one that changes the definition and one for what follows. Type,
// colour and number edits pass UpdateInstances as the second so that placed lights follow; the two
// shadow switches pass an empty one.
int LightCache::HandleCommand(int id, int notificationCode) {
    if (BoneCache::HandleCommand(id, notificationCode))
        return 1;
    PropertyDialogHost& panel = GetPropertyDialog();
    // Asked for whatever id arrives, but used only by the two shadow switches.
    const bool checked = panel.IsDlgButtonChecked(id) != 0;
    switch (id) {
    case kControlCastShadows:
        EditFromPage(
            *this,
            [&] {
                flags = checked ? (flags | kLightCastShadows) : (flags & ~kLightCastShadows);
                // Runs after the flag has changed, because whether "Use Shadow Maps" is enabled
                // depends on it.
                EnableByLightType(panel, *this);
            },
            [] {});
        return 1;
    case kControlUseShadowMaps:
        EditFromPage(
            *this,
            [&] {
                flags = checked ? (flags | kLightUseShadowMaps) : (flags & ~kLightUseShadowMaps);
            },
            [] {});
        return 1;
    case kControlKlieg:
    case kControlBulb:
    case kControlSun:
        EditFromPage(
            *this,
            [&] {
                // Only the three type buttons reach this case, so an id that is neither klieg nor
                // bulb is the sun.
                type = id == kControlKlieg  ? kLightKlieg
                       : id == kControlBulb ? kLightBulb
                                            : kLightSun;
                EnableByLightType(panel, *this);
            },
            [this] { UpdateInstances(); });
        return 1;
    case kControlLightColor:
        EditFromPage(
            *this, [&] { SetColorBytes(BytesOfWellColor(panel.GetWellColor(id))); },
            [this] { UpdateInstances(); });
        return 1;
    default:
        break;
    }
    if (!IsLightEdit(id))
        return 0;
    // Only what the user types changes the value: focus moving in or out changes nothing.
    if (notificationCode != kNotifyTextChange)
        return 1;
    // Read once before the edit starts; the function below uses this copy.
    const float v = TypedLightValue(id);
    EditFromPage(
        *this,
        [&] {
            switch (id) {
            case kControlWidth:
                width = v;
                break;
            case kControlFallOff:
                falloff = v;
                break;
            case kControlConeAngle:
                // The edit holds the full angle: 30 typed is stored as 15, and with softness 0.5
                // the inner cone becomes 7.5.
                coneAngle = v / 2;
                innerConeAngle = (1 - softness) * coneAngle;
                break;
            case kControlIntensity:
                intensity = v / 100;
                break;
            default:
                // Only softness is left here, thanks to the IsLightEdit test above. The inner cone
                // depends on softness and cone alike, so both cases work it out again: softness 0
                // makes it equal to the cone, softness 1 makes it 0.
                softness = v / 100;
                innerConeAngle = (1 - softness) * coneAngle;
                break;
            }
        },
        [this] { UpdateInstances(); });
    return 1;
}

const PropertyPageEntry* Light::GetPropertyPages() const {
    return kPlacedLightPages;
}

void Light::InitAttributesPage(PropertyDialogHost& panel) {
    SetLightSpins(panel, SettingsOf(*this));
}

void Light::FillAttributesPage(PropertyDialogHost& panel) {
    ShowLightEdits(panel, SettingsOf(*this));
    const LightCache* definition = GetLightCache();
    // A placed light has no type of its own, so its definition decides which edits are enabled.
    // Without a definition it counts as a bulb, as it does in GetLightVector.
    EnableByLightType(panel, definition ? static_cast<int>(definition->type) : kLightBulb);
    panel.SetWellColor(kControlLightColor, WellColorOfLight(*this));
}

// Takes the colour well and the five edits and passes everything else to ScriptObject. An edit
// changes the placed light's own fields and sets a key in its channel; the definition is not
// touched.
int Light::HandleCommand(int id, int notificationCode) {
    const bool colour = id == kControlLightColor;
    if (!colour && !IsLightEdit(id))
        return ScriptObject::HandleCommand(id, notificationCode);
    // Other notifications from the edits count as handled but change nothing, so moving the focus
    // sets no key.
    if (!colour && notificationCode != kNotifyTextChange)
        return 1;
    float time = 0;
    // Fills in `time` as well as returning the channel. Both are captured by the functions below,
    // so this has to come before the edit.
    SkeletalChannel* keyed = ChannelForKeyNow(*this, time);
    // Without a channel the key is skipped, while the light's own fields still take the value.
    auto key = [&](int item, float value) {
        if (keyed)
            keyed->SetItemKey(item, time, value);
    };
    auto write = [&] {
        if (colour) {
            const std::array<std::uint8_t, 4> bytes =
                BytesOfWellColor(GetPropertyDialog().GetWellColor(id));
            for (int i = 0; i < 3; ++i) {
                const std::uint8_t byte = bytes[static_cast<std::size_t>(i)];
                colorBytes[static_cast<std::size_t>(i)] = byte;
                // The floats run blue, green, red.
                color[2 - i] = byte / 255.0f;
                // Relies on the red, green and blue items having consecutive ids in that order.
                // The key holds the byte, 0 to 255, whereas the float holds it divided by 255.
                key(kItemRed + i, byte);
            }
        } else {
            const float v = TypedLightValue(id);
            switch (id) {
            case kControlWidth:
                width = v;
                key(kItemWidth, v);
                break;
            case kControlFallOff:
                falloff = v;
                key(kItemFallOff, v);
                break;
            case kControlConeAngle:
                coneAngle = v / 2;
                // Keys are in the panel's units, not the stored ones: 30 typed gives a half-angle
                // of 15 and a key of 30. Intensity and softness are likewise keyed in percent.
                key(kItemConeAngle, coneAngle * 2);
                break;
            case kControlIntensity:
                intensity = v / 100;
                key(kItemIntensity, intensity * 100);
                break;
            default:
                softness = v / 100;
                innerConeAngle = (1 - softness) * coneAngle;
                key(kItemSoftness, softness * 100);
                break;
            }
        }
    };
    // Only the views need refreshing afterwards: no other placed light depends on this one's
    // values, unlike an edit of the definition.
    EditFromPage(*this, write, [this] { RefreshViewsAfterKey(*this); });
    return 1;
}
