// The dialog templates of the Toolbars dialog and of View Settings.
#pragma once

struct DialogTemplate;

// The template `id` of these dialogs, or null.
const DialogTemplate* FindViewDialogResource(int id);
