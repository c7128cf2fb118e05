// The import commands of image maps: "Import Decal" (32925) and "Import Environment Map"
// (32926) of a model, "Import Rotoscope" (32948) of a model, an action or pose, a scene or a
// camera. Each asks for an image file and makes the map of it.
#pragma once

class Reflect;
class Rotoscope;
class String;
class Surface;
class VeskObject;

// The "Open Image" dialog, on the last image file chosen; true with the chosen path.
bool AskForImageFile(String& path);

// Null when the user cancels or the image cannot be loaded; nothing is changed then.
Surface* ImportDecal(VeskObject& model);
Reflect* ImportEnvironmentMap(VeskObject& model);
Rotoscope* ImportRotoscope(VeskObject& owner);
