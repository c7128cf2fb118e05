// What the camera, light and null-object pages share: spin positions, colour-well values and
// the view updates after a definition's or a placed object's value changed.
#pragma once

#include <array>
#include <cstdint>

class VeskObject;
class ScriptObject;
class PropertyDialogHost;

// A spin control's position for a value: the value truncated, saturated where it does not fit
// an int (a float beyond it, or no number at all, would make the conversion undefined), and
// kept to its low 16 bits as the control holds it.
int SpinPositionOf(float value);
// Sets each spin's range and its position for its value.
struct SpinSetting {
    int spinId;
    int lowest;
    int highest;
    float value;
};
void SetSpins(PropertyDialogHost& panel, const SpinSetting* spins, int count);

// 0x00BBGGRR from red, green, blue bytes, and back (the fourth byte becomes 0).
std::uint32_t WellColorOf(const std::array<std::uint8_t, 4>& bytes);
std::array<std::uint8_t, 4> BytesOfWellColor(std::uint32_t colour);

// Every view showing the object draws again.
void RedrawObjectViews(VeskObject& object);
// Every shaded view showing the object draws again.
void RedrawShadedObjectViews(VeskObject& object);
// After a placed object's keyed value changed: the views present what they have, their
// renderers hear of the object, the manipulators follow and the dirty parts are drawn.
void RefreshViewsAfterKey(ScriptObject& object);
// The text of the page's "Shortcut To:" edit: the definition's name, or nothing.
void ShowShortcutTo(PropertyDialogHost& panel, const ScriptObject& object);

class SkeletalChannel;
// The placed object's channel for a key at the frame bar's time (made with its choreography
// action and range in a project's choreography when missing) and that time; null when none can
// be had.
SkeletalChannel* ChannelForKeyNow(ScriptObject& object, float& time);
