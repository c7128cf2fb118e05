/*
 * Finds the text that belongs to a numeric id. The entries are compiled in from one list per
 * subsystem, then copied and sorted by id when the first lookup needs them. Later lookups share
 * that sorted copy, which nothing changes afterwards, and search it by halves.
 */
#include "platform/StringTable.h"

#include "platform/UserMessages.h"
#include "platform/ids/ActionCommandIds.h"
#include "platform/ids/AnimationStringIds.h"
#include "platform/ids/AppStringIds.h"
#include "platform/ids/CaptureStringIds.h"
#include "platform/ids/ChoreographyStringIds.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/FrameworkCommandIds.h"
#include "platform/ids/ImageStringIds.h"
#include "platform/ids/MaterialStringIds.h"
#include "platform/ids/ModelStringIds.h"
#include "platform/ids/ModelerCommandIds.h"
#include "platform/ids/ObjectCommandIds.h"
#include "platform/ids/RenderStringIds.h"
#include "platform/ids/ShellStringIds.h"
#include "platform/ids/StringIds.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// Holds only a pointer to the text, so copying and sorting entries moves no characters, and a
// pointer handed out by FindStringText stays good for the whole run.
struct StringEntry {
    int id;
    const char* text;
};

// Each subsystem keeps its entries in a file of its own, one {id, "text"} per line, each id by
// its name.
constexpr StringEntry kEntries[] = {
#include "platform/strings/action_input.inc"
#include "platform/strings/action_tree.inc"
#include "platform/strings/animation.inc"
#include "platform/strings/app.inc"
#include "platform/strings/camera_light_pages.inc"
#include "platform/strings/capture.inc"
#include "platform/strings/channel_keys.inc"
#include "platform/strings/choreography.inc"
#include "platform/strings/chor_window.inc"
#include "platform/strings/cp_groups.inc"
#include "platform/strings/customize.inc"
#include "platform/strings/display.inc"
#include "platform/strings/editors.inc"
#include "platform/strings/foundation.inc"
#include "platform/strings/group_manipulators.inc"
#include "platform/strings/images.inc"
#include "platform/strings/library.inc"
#include "platform/strings/materials.inc"
#include "platform/strings/model.inc"
#include "platform/strings/model_hiding.inc"
#include "platform/strings/modeler.inc"
#include "platform/strings/modeler_input.inc"
#include "platform/strings/models.inc"
#include "platform/strings/options.inc"
#include "platform/strings/render.inc"
#include "platform/strings/render_panel.inc"
#include "platform/strings/sculpt.inc"
#include "platform/strings/shell.inc"
#include "platform/strings/spline_clipboard.inc"
#include "platform/strings/splines.inc"
};

const std::vector<StringEntry>& SortedEntries() {
    // The lambda runs once, on the first call; the language makes other threads arriving meanwhile
    // wait for it to finish.
    static const std::vector<StringEntry> sorted = [] {
        std::vector<StringEntry> entries(std::begin(kEntries), std::end(kEntries));
        // Stable, so entries with equal ids keep the order of the include list above. The search
        // stops at the first of them, which means the list included earlier wins; a plain sort
        // would leave the winner open.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; });
        return entries;
    }();
    return sorted;
}

} // namespace

const char* FindStringText(int id) {
    const auto& entries = SortedEntries();
    // Gives the first entry whose id is not below the key, which need not be a match, and relies
    // on the ascending order made above. With ids 10, 20 and 30, asking for 15 stops at 20 and the
    // comparison yields null; asking for 35 reaches the end, which is tested before the entry is
    // read.
    auto it = std::lower_bound(entries.begin(), entries.end(), id,
                               [](const StringEntry& e, int key) { return e.id < key; });
    return it != entries.end() && it->id == id ? it->text : nullptr;
}
