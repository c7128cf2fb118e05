// Messages of the Customize sheet that the string table does not hold.
#pragma once

// A shortcut file, "Tools.dat" or a scheme file could not be written; %1 is its path.
constexpr const char* kMessageUnableToWrite = "Unable to write %1.";
// A scheme name that would leave the profile's folder or names no file; %1 is the name.
constexpr const char* kMessageInvalidSchemeName = "Invalid scheme name: %1";
