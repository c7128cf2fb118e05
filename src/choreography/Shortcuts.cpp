// Names of new shortcuts in a scene, and the opening and closing lines of their sections.
#include "choreography/Shortcuts.h"

#include "choreography/ScriptObject.h"
#include "foundation/KeywordIds.h"
#include "foundation/MemoryStream.h"
#include "foundation/StringMessages.h"
#include "foundation/VeskObject.h"
#include "foundation/VeskStream.h"
#include "platform/ids/StringIds.h"

// Names a new shortcut and handles the lines its section opens with. What the writer puts out, the
// parser takes back line by line, but the definition's name is only kept as text until the section
// ends. Then the caller looks the definition up and passes the result to the last step, which
// either ties the shortcut to it or has the shortcut dropped.
String UniqueShortcutName(const String& definitionName, const VeskObject* parent, int typeId) {
    String name = String::Concat(LoadStringCopy(kStringShortcutTo), definitionName);
    if (!parent)
        return name;
    // The plain name is tested first. If "Shortcut to Lamp" is taken, the body builds "Shortcut to
    // Lamp (2)" and the test runs again.
    for (int n = 2; parent->FindChildByTitle(name, typeId); ++n) {
        // Built afresh each round, so that numbers don't pile up as "(2) (3)".
        name = String::Concat(LoadStringCopy(kStringShortcutTo), definitionName);
        name.Append(" (");
        name.Append(String(n));
        name.Append(")");
    }
    return name;
}

void WriteShortcutOpening(VeskStream& stream, std::int32_t header, const ScriptObject& shortcut,
                          const String& definitionName) {
    stream.WriteHeader(Header(header)).WriteLineEnd();
    stream.WriteLabel(Label(kLabelName)).WriteString(shortcut.GetName()).WriteLineEnd();
    stream.WriteLabel(Label(kLabelShortcutTo)).WriteString(definitionName).WriteLineEnd();
    stream.WriteLabel(Label(kLabelWireframe)).WriteBool(shortcut.scriptFlags & kScriptWireframe);
    stream.WriteNewline();
}

bool ParseShortcutOpening(ScriptObject& shortcut, String& shortcutTo, MemoryStream& line,
                          std::int32_t id) {
    switch (id) {
    case kLabelName: {
        String name("");
        line.ReadLine(name);
        shortcut.SetName(name);
        return true;
    }
    case kLabelShortcutTo:
        shortcutTo = String("");
        line.ReadLine(shortcutTo);
        return true;
    case kLabelWireframe: {
        bool on = false;
        static_cast<VeskStream&>(line).ReadBool(on);
        // Only the wireframe bit changes; the other script flags stay as they were.
        shortcut.scriptFlags =
            on ? shortcut.scriptFlags | kScriptWireframe : shortcut.scriptFlags & ~kScriptWireframe;
        return true;
    }
    default:
        return false;
    }
}

int TakeShortcutDefinition(ScriptObject& shortcut, ObjectCache* found, const String& shortcutTo) {
    if (!found) {
        // Kept, it would be evaluated, drawn and saved with nothing behind it.
        String text("\"");
        text.Append(shortcut.GetName());
        text.Append("\" is left out: the Objects folder holds no \"");
        text.Append(shortcutTo);
        text.Append("\" of its kind.");
        ShowMessage(text, kMessageInformation);
        return kParseDiscard;
    }
    // Set before the two calls below, which take no argument and have only the shortcut to work
    // from.
    shortcut.cache = found;
    shortcut.RegisterWithCache();
    shortcut.UpdateTransforms();
    return kParseEnd;
}
