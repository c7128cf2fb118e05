// Keying captured frames: the targets that the calibration left on the capture figure's bones
// become keys of their skeletal channels at the capture document's time (translation, direction
// and roll), walking the bones from the root in the parents' frames; then the frame is shown.
#pragma once

#include "foundation/Matrix.h"

class Bone;
class CaptureDocument;

// Keys the capture figure's targets from the identity, then ShowCaptureFrame.
void ApplyCaptureFrame();

// Keys `first`, its following sibling bones and everything below them. A key that fails ends
// the walk below that bone only; nothing is reported.
void ApplyCalibrationToBones(CaptureDocument& document, Bone* first, Matrix34 parent);

// Keys item 9 with the roll that turns the bone's roll handle onto the captured roll reference,
// taken from `previousRoll` the short way round. The bone must carry a CaptureCalibration.
void KeyCapturedRoll(Bone* bone, const Matrix34& parent, float previousRoll, float time);
