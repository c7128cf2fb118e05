// What the shortcuts placed in a scene share: the name a new one gets under its parent, and the
// lines that open and close a placed camera's, light's or null object's section.
#pragma once

#include "foundation/String.h"

#include <cstdint>

class MemoryStream;
class ObjectCache;
class ScriptObject;
class VeskObject;
class VeskStream;

// "Shortcut to " and the definition's name, numbered " (2)", " (3)" ... while a child of
// `parent` of type `typeId` has that title.
String UniqueShortcutName(const String& definitionName, const VeskObject* parent, int typeId);

// Writes the section's `header` and its "Name", "ShortcutTo" (the definition's name) and
// "Wireframe" lines.
void WriteShortcutOpening(VeskStream& stream, std::int32_t header, const ScriptObject& shortcut,
                          const String& definitionName);

// Takes a "Name", "ShortcutTo" (kept in `shortcutTo` until the section ends) or "Wireframe"
// line; false for any other.
bool ParseShortcutOpening(ScriptObject& shortcut, String& shortcutTo, MemoryStream& line,
                          std::int32_t id);

// At the section's end: the shortcut takes `found`, the definition its "ShortcutTo" named, and
// answers the closing header; without one the user is told that the shortcut is left out and
// the parse result drops it.
int TakeShortcutDefinition(ScriptObject& shortcut, ObjectCache* found, const String& shortcutTo);
