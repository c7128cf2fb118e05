// The constraints that lose their target when an object is deleted, told before the deletion
// is asked for.
#pragma once

#include "foundation/String.h"

class VeskObject;

// One line per constraint of the open project whose target is `doomed` or lies within it (a
// placed object, a model, one of its bones), after a heading naming `doomed`; empty when none
// is. The constraints are those bound on the bones of the project's scenes and those held in
// its actions: on each object that plays an action, and for an action nothing plays by the
// names they hold (a bone of "This Object" stands for the bone of that name in the only model
// that has one). Constraints that go with `doomed` are not listed. The targets listed are
// counted told, so that the scene's next walk does not tell of them again.
String DescribeConstraintsLosingTarget(VeskObject& doomed);
