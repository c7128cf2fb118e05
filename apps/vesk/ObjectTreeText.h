// The project tree as text: one line per object, its kind and its name, indented by depth.
#pragma once

#include <string>

class VeskObject;

std::string ObjectTreeText(const VeskObject& root);
