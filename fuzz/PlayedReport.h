// What the animation targets do with a document after reading it: place it on a rig, play it at
// a few frames and take the report that `vesk --print --frame` gives at each; and the check that
// a copy read back from the program's own file reports the same.
#pragma once

#include <string>

class Chor;
class Figure;
class Project;
class VeskObject;

// The puppet model of the seed folder (chains of one, two and three bones, poses "Open" and
// "Shut") read into the project's Objects folder and placed in a new scene of the project.
// Null when the model could not be read.
Figure* PlaceRig(Project& project);

// `whole`: the project's tree, what its actions hold, then its state at each of the frames 1,
// 7.5, 30, 1e6 and -5. `shape`: the tree of `document` without names, which a file read back
// from the program's own save must give as the input did (some names, a choreography action's
// among them, are not saved; and what the input's references loaded into the project stays
// there even when the object that named it was dropped).
struct PlayedReport {
    std::string shape;
    std::string whole;
};
PlayedReport PlayProject(Project& project, const VeskObject& document);

// Aborts, printing the first line where they part, when `reopened` differs from `first`:
// `what` names the comparison.
void ExpectSameText(const std::string& first, const std::string& reopened, const char* what);
