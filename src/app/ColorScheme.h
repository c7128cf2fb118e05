// Colour-scheme files (".SCH" in the profile's folder) and the profile section "Scheme".
//
// A scheme file is a text file of the tagged stream: the header "[SCHEME]", then one line per
// item i = 0 to 8, "Color=i red green blue fourth size", each line ending in CR LF. Only colours
// and sizes are kept: names and editable flags stay the table's.
#pragma once

#include "app/SchemeItems.h"
#include "foundation/String.h"

#include <string>
#include <vector>

// The extension of scheme files.
constexpr const char* kSchemeExtension = ".SCH";

// The name without folder and extension.
std::string SchemeTitle(const std::string& name);
// True for a name that stays in the profile's folder: no folder separator, and neither empty,
// "." nor ".." once its extension is cut.
bool IsValidSchemeName(const std::string& name);
// The file of the scheme named `name` (its extension replaced by ".SCH").
std::string SchemeFilePath(const std::string& name);

// Reads the scheme file `name` + ".SCH" of the profile's folder into items 0-8 of `table`.
// False when the name is not valid or the file cannot be read; the table then keeps its
// values. Sizes are kept within 0-10 and colour bytes within 0-255.
bool LoadColorScheme(const String& name, SchemeItem* table);
// The lines of a scheme file's text over items 0-8 of `table`.
void ParseColorScheme(const std::string& text, SchemeItem* table);
// The text of a scheme file of items 0-8.
std::string FormatColorScheme(const SchemeItem* table);
// Writes the scheme file of `name`; false when the name is not valid or the file could not be
// written (the old file then stays).
bool SaveColorScheme(const std::string& name, const SchemeItem* table);

// The titles of the scheme files in the profile's folder, in name order ignoring case.
std::vector<std::string> ListColorSchemes();

// Start-up: the stored "Scheme Name" loaded into the scheme-item table, or, without one, the
// stored " Color" and " Size" entries of every item over its value.
void ReadStoredScheme();
// What the Appearance page's OK stores: with a scheme name, that name alone; without one, the
// colour of every item and the size of each whose size is editable.
void StoreSchemeInProfile(const std::string& schemeName, const SchemeItem* items);
