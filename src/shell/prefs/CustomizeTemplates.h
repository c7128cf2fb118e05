// The dialog templates of the Customize sheet's pages: 137 "Appearance", 139 "Keyboard" and
// 145 "Tools".
#pragma once

#include "framework/DialogTemplate.h"

// The page template `id`, or null when it is none of the sheet's.
const DialogTemplate* FindCustomizeDialogResource(int id);
