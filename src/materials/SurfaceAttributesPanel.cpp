// The surface page of the property panel: a record's values shown in its edits, spins and
// colour wells, and a control's value taken back into the record.
#include "materials/SurfaceAttributes.h"

#include "materials/AttributeGroups.h"
#include "materials/SurfacePanelControls.h"
#include "platform/PropertyDialog.h"

#include <algorithm>
#include <iterator>

namespace {

// One edit of the page: the record value it shows, scaled by `shownScale`, its spin and the
// flag that says the value is set.
struct SurfaceEdit {
    // The edit's control id, which OnPanelCommand and IsPanelControl match against.
    int control;
    int spin;
    // The spin's range in shown units, so 0 to 100 stands for record values 0 to 1 where
    // shownScale is 100.
    int lowest, highest;
    // The two specular rows share one bit, so they are shown or blanked together.
    std::uint16_t flag;
    // Shown value = record value x shownScale: 0.25 shows as 25 at a factor of 100, while
    // refraction is shown as it is. It must not be 0, as OnPanelCommand divides by it.
    float shownScale;
    // A function rather than a member pointer, because the transparency row stands for three
    // floats.
    float (*value)(const SurfaceAttributes&);
    void (*store)(SurfaceAttributes&, float);
};

// In the order the page shows them.
const SurfaceEdit kSurfaceEdits[] = {
    {kSurfaceAmbiance, 1250, 0, 100, kAttributeAmbiance, 100,
     [](const SurfaceAttributes& r) { return r.ambiance; },
     [](SurfaceAttributes& r, float v) { r.ambiance = v; }},
    {kSurfaceRoughness, 1251, 0, 32767, kAttributeRoughness, 100,
     [](const SurfaceAttributes& r) { return r.roughness; },
     [](SurfaceAttributes& r, float v) { r.roughness = v; }},
    {kSurfaceRoughnessScale, 1258, 0, 32767, kAttributeRoughnessScale, 100,
     [](const SurfaceAttributes& r) { return r.roughnessScale; },
     [](SurfaceAttributes& r, float v) { r.roughnessScale = v; }},
    {kSurfaceReflectivity, 1252, 0, 100, kAttributeReflectivity, 100,
     [](const SurfaceAttributes& r) { return r.reflectivity; },
     [](SurfaceAttributes& r, float v) { r.reflectivity = v; }},
    {kSurfaceTransparency, 1253, 0, 100, kAttributeTransparency, 100,
     [](const SurfaceAttributes& r) { return r.transparency[0]; },
     [](SurfaceAttributes& r, float v) {
         // One edit sets all three parts; the reader above shows just the first, so a triple with
         // unequal parts becomes equal once the edit is stored.
         r.transparency[0] = r.transparency[1] = r.transparency[2] = v;
     }},
    {kSurfaceRefraction, 1254, 1, 2, kAttributeRefraction, 1,
     [](const SurfaceAttributes& r) { return r.refraction; },
     [](SurfaceAttributes& r, float v) { r.refraction = v; }},
    {kSurfaceSpecularSize, 1255, 0, 32767, kAttributeSpecular, 100,
     [](const SurfaceAttributes& r) { return r.specularSize; },
     [](SurfaceAttributes& r, float v) { r.specularSize = v; }},
    {kSurfaceSpecularIntensity, 1256, 0, 32767, kAttributeSpecular, 100,
     [](const SurfaceAttributes& r) { return r.specularIntensity; },
     [](SurfaceAttributes& r, float v) { r.specularIntensity = v; }},
};

// The colours the two wells showed last: the wells live as long as the program, whichever page
// they are attached to.
std::uint32_t lastDiffuseWell = 0;
std::uint32_t lastSpecularWell = 0;

// Adding 0.5 rounds to the nearest step: 0.5 gives 128. The clamp comes after the conversion, so
// 1.2 becomes 306 and then 255.
std::uint32_t ColourComponentByte(float component) {
    return static_cast<std::uint32_t>(std::clamp(static_cast<int>(component * 255 + 0.5f), 0, 255));
}

// 0x00BBGGRR of a colour triple kept blue, green, red.
std::uint32_t WellColourOf(const float (&triple)[3]) {
    // Index 2 is red and goes to the lowest byte. Blue 0, green 0.5, red 1 gives 0x000080FF.
    return ColourComponentByte(triple[2]) | ColourComponentByte(triple[1]) << 8 |
           ColourComponentByte(triple[0]) << 16;
}

// The inverse of WellColourOf, in steps of 1/255: a byte of 128 becomes about 0.502, and
// converting that back gives 128 again.
void TakeWellColour(std::uint32_t colour, float (&triple)[3]) {
    triple[2] = static_cast<float>(colour & 0xff) / 255;
    triple[1] = static_cast<float>((colour >> 8) & 0xff) / 255;
    triple[0] = static_cast<float>((colour >> 16) & 0xff) / 255;
}

// The low 16 bits of the value's integer part, as a spin position.
int SpinPositionOf(float value) {
    // The fraction is cut off, so 12.7 gives 12. Results past 32767 wrap: 40000 becomes -25536.
    return static_cast<std::int16_t>(static_cast<long long>(value));
}

} // namespace

void SurfaceAttributes::InitPanelControls() const {
    PropertyDialogHost& panel = GetPropertyDialog();
    panel.SetWellColor(kSurfaceDiffuseWell, lastDiffuseWell);
    panel.SetWellColor(kSurfaceSpecularWell, lastSpecularWell);
    // The spins take the record's values whatever the flags say; blanking the edits of unset
    // values is left to FillPanel.
    for (const SurfaceEdit& edit : kSurfaceEdits) {
        panel.SetSpinRange(edit.spin, edit.lowest, edit.highest);
        panel.SetSpinPos(edit.spin, SpinPositionOf(edit.value(*this) * edit.shownScale));
    }
}

void SurfaceAttributes::FillPanel() const {
    PropertyDialogHost& panel = GetPropertyDialog();
    // The remembered colour changes together with the well, so the next InitPanelControls starts
    // from what was shown here.
    if (flags & kAttributeDiffuseColor) {
        lastDiffuseWell = WellColourOf(diffuseColor);
        panel.SetWellColor(kSurfaceDiffuseWell, lastDiffuseWell);
    }
    if (flags & kAttributeSpecularColor) {
        lastSpecularWell = WellColourOf(specularColor);
        panel.SetWellColor(kSurfaceSpecularWell, lastSpecularWell);
    }
    for (const SurfaceEdit& edit : kSurfaceEdits) {
        if (flags & edit.flag)
            panel.SetItemFloat(edit.control, edit.value(*this) * edit.shownScale);
        else
            panel.SetItemText(edit.control, " ");
    }
    // The two buttons show one bit, so exactly one of them is checked.
    const bool additive = flags & kAttributeAdditive;
    panel.CheckDlgButton(kSurfaceAdditive, additive ? 1 : 0);
    panel.CheckDlgButton(kSurfaceMultiplicative, additive ? 0 : 1);
}

// The buttons and wells have no row in the edit table and are tested by id. Spin ids do not count:
// 1250 answers false, while the ambiance edit beside it answers true.
bool SurfaceAttributes::IsPanelControl(int id) {
    if (id == kSurfaceAdditive || id == kSurfaceMultiplicative || id == kSurfaceDiffuseWell ||
        id == kSurfaceSpecularWell)
        return true;
    return std::any_of(std::begin(kSurfaceEdits), std::end(kSurfaceEdits),
                       [id](const SurfaceEdit& edit) { return edit.control == id; });
}

bool SurfaceAttributes::OnPanelCommand(int id, int) {
    // A copy to compare with at the end, so a command that stores the value already held answers
    // false. The notification code plays no part.
    const SurfaceAttributes before = *this;
    PropertyDialogHost& panel = GetPropertyDialog();
    switch (id) {
    case kSurfaceAdditive:
        flags |= kAttributeAdditive;
        break;
    case kSurfaceMultiplicative:
        // The complement is computed as an int, so it is narrowed back to the width of flags. The
        // additive bit is the one flag this method changes; those that say which values are set
        // stay as they are.
        flags &= static_cast<std::uint16_t>(~kAttributeAdditive);
        break;
    case kSurfaceDiffuseWell:
        lastDiffuseWell = panel.GetWellColor(id);
        TakeWellColour(lastDiffuseWell, diffuseColor);
        break;
    case kSurfaceSpecularWell:
        lastSpecularWell = panel.GetWellColor(id);
        TakeWellColour(lastSpecularWell, specularColor);
        break;
    default:
        for (const SurfaceEdit& edit : kSurfaceEdits)
            if (edit.control == id) {
                // Starts at 0 so that it has a defined value even if the call leaves it untouched.
                float value = 0;
                panel.GetItemFloat(id, value);
                // Undoes the scaling of FillPanel: 25 in a percentage edit is stored as 0.25. An
                // id without a row stores nothing, and the comparison below then answers false.
                edit.store(*this, value / edit.shownScale);
            }
        break;
    }
    return !(*this == before);
}
