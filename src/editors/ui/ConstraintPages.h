// The constraint pages of the property panel as the shell shows them: their templates, the
// constraint's context menu, the picking icon, and the answers the pages ask of the open
// documents.
#pragma once

#include "framework/MenuResource.h"

#include <QIcon>

struct DialogTemplate;

// Pages 214, 215, 216, 217, 218 and 248; null for any other id.
const DialogTemplate* FindConstraintDialogResource(int id);
// Menu 175; null for any other id.
const MenuTemplate* FindConstraintMenuResource(int id);
// Icon 274, the picking icon of the pages' pick button; a null icon for any other id.
QIcon ConstraintPickIcon(int iconId);

// The constraint pages find their documents among the open ones; uninstalled, they find none.
void InstallConstraintPanelAnswers();
void UninstallConstraintPanelAnswers();
