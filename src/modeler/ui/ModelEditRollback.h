// An edit of a model window abandoned half way (its event's handling threw) leaves each open
// model as it was before that event: the selection the edit made is let go and what the edit
// recorded on the model's undo list is taken back and dropped. The views do not draw while
// that happens (drawing is what may have failed), only once the user was told.
#pragma once

void RegisterModelEditRollback();
