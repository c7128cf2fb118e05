// Names of new shortcuts in a scene, and shortcuts read without a definition.
#include "choreography/Shortcuts.h"

#include "foundation/ShellMessages.h"
#include "foundation/VeskObject.h"

namespace {

constexpr int kStringShortcutTo = 227;

} // namespace

String UniqueShortcutName(const String& definitionName, const VeskObject* parent, int typeId) {
    String name = String::Concat(LoadStringCopy(kStringShortcutTo), definitionName);
    if (!parent)
        return name;
    for (int n = 2; parent->FindChildByTitle(name, typeId); ++n) {
        name = String::Concat(LoadStringCopy(kStringShortcutTo), definitionName);
        name.Append(" (");
        name.Append(String(n));
        name.Append(")");
    }
    return name;
}

int DropShortcutWithoutDefinition(const VeskObject& shortcut, const String& definitionName) {
    // Kept, it would be evaluated, drawn and saved with nothing behind it.
    String text("\"");
    text.Append(shortcut.GetName());
    text.Append("\" is left out: the Objects folder holds no \"");
    text.Append(definitionName);
    text.Append("\" of its kind.");
    ShowMessage(text, kMessageInformation);
    return kParseDiscard;
}
