// Copies of a model's image maps, for a drop with Ctrl: the same image and settings, a tree
// item and per-patch entries of their own.
#pragma once

class Reflect;
class Rotoscope;
class Surface;
class VeskObject;

// A copy of the decal with a copy of each of its stamps (same names, entries of their own),
// linked under `parent` after `after` (first when null) and put in the tree. Null, with
// nothing linked, when memory ran out.
Surface* CopyDecalUnder(Surface& decal, VeskObject& parent, VeskObject* after);
// The same for an environment map and a rotoscope.
Reflect* CopyReflectUnder(const Reflect& map, VeskObject& parent, VeskObject* after);
Rotoscope* CopyRotoscopeUnder(const Rotoscope& rotoscope, VeskObject& parent, VeskObject* after);
