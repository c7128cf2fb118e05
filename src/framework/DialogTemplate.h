// Dialogs as resources of the program: a caption, a size and the controls, each with its id,
// kind, text, style and rectangle, in dialog units. The program supplies its templates by id
// (FindDialogResource); FindDialogTemplate also finds templates added at run time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class ControlKind {
    Static,
    Edit,
    PushButton,
    CheckBox,
    RadioButton,
    GroupBox,
    DropDownList,
    ListBox,
    CheckListBox,
    UpDown,
    ScrollBar,
    OwnerDrawButton,
    ColorWell,
    Icon,
    TabControl,  // framework/PanelControls.h
    ProgressBar, // 0 to 100 per cent
    Animation,   // framework/PanelControls.h
};

// Style bits of a control.
struct ControlStyle {
    static constexpr std::uint32_t Group = 0x1;      // a radio button that starts a group
    static constexpr std::uint32_t ThreeState = 0x2; // check boxes and check lists: 0, 1, 2
    static constexpr std::uint32_t Default = 0x4;    // the default push button
    static constexpr std::uint32_t AutoBuddy = 0x8;  // up-down: the control before it is its
                                                     // buddy and shows its position
    static constexpr std::uint32_t Vertical = 0x10;  // scroll bars
    static constexpr std::uint32_t Disabled = 0x20;
    static constexpr std::uint32_t Hidden = 0x40;
    static constexpr std::uint32_t ReadOnly = 0x80;    // edits
    static constexpr std::uint32_t RightAlign = 0x100; // statics and edits
};

struct DialogControl {
    ControlKind kind = ControlKind::Static;
    int id = 0; // -1 for statics that nothing addresses
    std::string text;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units
    std::uint32_t style = 0;
};

struct DialogTemplate {
    int id = 0;
    std::string caption;
    int cx = 0, cy = 0; // dialog units
    std::vector<DialogControl> controls;
};

// Button ids of the framework's dialogs.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

// The template `id`: one added at run time, else the program's resource; null when neither has
// it.
const DialogTemplate* FindDialogTemplate(int id);
// Adds a template, replacing one of the same id; pages made by code and tests use it.
void AddDialogTemplate(const DialogTemplate& dialog);
void RemoveDialogTemplate(int id);

// The program's dialog resource `id`, or null when it has none.
const DialogTemplate* FindDialogResource(int id);
