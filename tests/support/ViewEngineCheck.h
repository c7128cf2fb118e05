// The engine check (EngineViewCheck.h) of a view of an off-screen test: the picture its window
// shows held against what the test expects, with the program's account of how it draws
// (apps/vesk/ViewCheckReport.h).
#pragma once

#include "EngineViewCheck.h"

#include "foundation/Vector.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

class CMainFrame;
class CVeskView;

// Judges what the view's window shows now by `expected`; every failure fails the test, named by
// `name`. With VESK_KEEP_PICTURES naming a folder, the picture, the renderer's and the
// difference are kept there as `name`-*.png when something failed. `ignored` as
// JudgeViewByEngine takes it.
EngineViewJudgement ExpectViewMatchesEngine(CVeskView& view, const std::string& name,
                                            const ExpectedView& expected,
                                            const std::vector<QRect>& ignored = {});
// The points of the model file as a separate `vesk --print` reads them, by number; a failure
// when it cannot.
std::map<int, Vec3> PointsOfModelFile(const std::filesystem::path& file, const std::string& model);
// `view`, the active view, shown from view kind `kind` (0-6) with `typed`'s pan and zoom (its
// scale times 100), and for the user's view its angles, typed into View Settings, opened from
// the status bar's zoom pane. The dialog puts a view in the user's view, the typed pan and zoom
// kept as those of the kind it showed: a fixed kind is chosen, typed from and chosen again.
// Answers what the view must look from.
ExpectedView ShowTypedView(CMainFrame& main, CVeskView& view, const ExpectedView& typed, int kind);

// Whether the view's window shows a point's marker where `expected` projects `world`, a place the
// test worked out for itself (MarkerAtPlace); a miss fails the test, named by `name`.
bool ExpectMarkerAt(CVeskView& view, const ExpectedView& expected, const Vec3& world,
                    const std::string& name);
