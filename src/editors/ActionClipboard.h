// The action windows' clipboard: one frame of keyed values, held in a pose of the program's own
// that no project owns, is never in the tree and is never saved, so that it can be pasted at
// other frames and into the actions of other models.
#pragma once

#include "editors/ActionFrameSnapshot.h"

#include <cstdint>

// Null until the first Copy.
PoseCache* GetActionClipboard();
// Deletes the clipboard; the next Copy makes a new one. Called at exit.
void FreeActionClipboard();

// Copy: the clipboard (made on first use) holds only the scene's frame afterwards: the bones the
// action animates read at the frame bar's time, and the selected points read at the window's own
// time (see SnapshotActionFrame). False, with nothing changed, when the clipboard could not be
// made.
bool CopyActionFrame(const ActionFrameScene& scene);
// Paste: keys the clipboard into the scene's action at the frame bar's time. Bones and control
// points the scene's model lacks are skipped; a constraint goes into the bone's channel as a
// copy unless the channel holds one of its class and name, which then takes its settings. The
// figure is bound to its model again. Nothing without a clipboard.
void PasteActionFrame(const ActionFrameScene& scene);
// Removes every key at `frame` (counted from 1) from the items of the cache's skeletal and muscle
// channels; items left without keys are deleted, the channels stay.
void RemoveActionKeysAtFrame(ActionCache& cache, std::int16_t frame);
