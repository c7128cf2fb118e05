// The depth-first search of a document's objects for one that is, or stands for, a key.
#pragma once

class VeskObject;

// Visits `first`, its subtree, its next sibling, that one's subtree and so on; answers the first
// object that matches `key` (VeskObject::IsOrRefersTo), null when none does.
VeskObject* FindObjectInTree(VeskObject* first, const VeskObject* key);
