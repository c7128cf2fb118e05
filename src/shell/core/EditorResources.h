// The menus, dialog templates and icons of the editors above the shell. The desktop program
// registers each editor's finders at start-up; the shell looks an id up among its own resources
// first and then asks the editors' finders in the order they were registered.
#pragma once

#include "framework/DialogTemplate.h"
#include "framework/MenuResource.h"

#include <QIcon>

// Each answers null (a null icon) for an id that is not the editor's.
using MenuFinder = const MenuTemplate* (*)(int id);
using DialogFinder = const DialogTemplate* (*)(int id);
using IconFinder = QIcon (*)(int id);

// A finder registered already is not added again.
void RegisterEditorMenus(MenuFinder finder);
void RegisterEditorDialogs(DialogFinder finder);
void RegisterEditorIcons(IconFinder finder);

// The first registered finder's answer; null (a null icon) when none has the id.
const MenuTemplate* FindEditorMenu(int id);
const DialogTemplate* FindEditorDialog(int id);
QIcon FindEditorIcon(int id);
