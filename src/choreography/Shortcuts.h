// What the shortcuts placed in a scene share: the name a new one gets under its parent, and the
// answer to a section whose "ShortcutTo" names no definition.
#pragma once

#include "foundation/String.h"

class VeskObject;

// "Shortcut to " and the definition's name, numbered " (2)", " (3)" ... while a child of
// `parent` of type `typeId` has that title.
String UniqueShortcutName(const String& definitionName, const VeskObject* parent, int typeId);

// Tells the user that the shortcut is left out because the Objects folder has no definition
// named `definitionName` of its kind, and answers the parse result that drops it.
int DropShortcutWithoutDefinition(const VeskObject& shortcut, const String& definitionName);
