// The constraints that lose their target when an object is deleted, told before the deletion
// is asked for.
#pragma once

#include "foundation/String.h"

class VeskObject;

// One line per constraint of the open project's scenes whose target is `doomed` or lies
// within it (a placed object, a model, one of its bones), after a heading naming `doomed`;
// empty when none is. Constraints that go with `doomed` are not listed. The targets listed are
// counted told, so that the scene's next walk does not tell of them again.
String DescribeConstraintsLosingTarget(VeskObject& doomed);
