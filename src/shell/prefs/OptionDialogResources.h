// The dialog templates of the Options sheet's pages and of the tip of the day.
#pragma once

struct DialogTemplate;

// The template `id` of these dialogs, or null.
const DialogTemplate* FindOptionDialogResource(int id);
