// The engine check (EngineViewCheck.h) of a view of an off-screen test: the picture its window
// shows held against the program's own account of the view (apps/vesk/ViewCheckReport.h).
#pragma once

#include "EngineViewCheck.h"

#include "foundation/Vector.h"

#include <string>
#include <vector>

class CVeskView;

// Judges what the view's window shows now by the engine; every failure fails the test, named by
// `name`. With VESK_KEEP_PICTURES naming a folder, the picture, the renderer's and the
// difference are kept there as `name`-*.png when something failed. `ignored` as
// JudgeViewByEngine takes it.
EngineViewJudgement ExpectViewMatchesEngine(CVeskView& view, const std::string& name,
                                            const std::vector<QRect>& ignored = {});

// Whether the view's window shows a point's marker where the program's account of the view
// projects `world`, a place the test worked out for itself (MarkerAtPlace); a miss fails the
// test, named by `name`.
bool ExpectMarkerAt(CVeskView& view, const Vec3& world, const std::string& name);
