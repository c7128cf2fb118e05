// The pages and context menus of channels, channel items and skeletal channels: the channel's
// check list page (247), the item page (1552), the bone's Translate, Scale and Rotate pages
// (230-232), the Options sheet's Channel page (1553), and menus 174, 176, 177 and the channel
// window's item list menu 402.
#pragma once

#include "framework/MenuResource.h"

struct DialogTemplate;

// Null for any other id.
const DialogTemplate* FindChannelDialogResource(int id);
const MenuTemplate* FindChannelMenuResource(int id);
