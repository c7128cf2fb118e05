// Window positions of handles as whole pixels and the handles' size.
#pragma once

// The scheme's "Manipulators" size: half the side of a handle square and the hit tolerance, in
// pixels (a negative size counts as 0).
int ManipulatorHandleSize();
// A window position truncated to whole pixels; positions far outside any window stop at a
// bound well outside it (the drawing clips them), and one that is no number gives that bound
// too, so that no conversion overflows.
int WindowCoordinate(float position);
