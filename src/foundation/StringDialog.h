// Asking the user for one line of text (a prompt above an edit box, OK and Cancel).
#pragma once

#include "foundation/String.h"

#include <cstdint>

// Shows the prompt (string `promptId`) with `value`'s text in the edit box, captioned by string
// `captionId`, or by the application's title when it is 0. OK: true, and `value` becomes the
// edited text (empty, not null, when the box was emptied). Otherwise false, `value` unchanged.
bool AskString(std::uint16_t promptId, String& value, std::uint16_t captionId);
