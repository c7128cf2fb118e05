// The manipulators that views put on the objects they select, by the object's type id. The
// manipulators themselves live above the shell; the desktop program registers their makers at
// start-up.
#pragma once

class CVeskView;
class Manipulator;
class VeskObject;

// A new manipulator of the object for the view, owned by the caller; null when the view cannot
// take one.
using ManipulatorMaker = Manipulator* (*)(VeskObject& object, CVeskView& view);

// Replaces the maker of the type's manipulators; null forgets it.
void RegisterManipulatorMaker(int typeId, ManipulatorMaker maker);
// A new manipulator made by the type's maker; null when none is registered or it made none.
Manipulator* MakeManipulator(VeskObject& object, CVeskView& view);
