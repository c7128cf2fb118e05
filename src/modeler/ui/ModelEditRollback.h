// An edit of a model window abandoned half way (its event's handling threw) leaves each open
// model as it was before that event: what the edit recorded on the model's undo list is taken
// back and dropped.
#pragma once

void RegisterModelEditRollback();
