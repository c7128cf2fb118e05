// The project tree as text: one line per object, its kind and its name, indented by depth.
#pragma once

#include <string>

class VeskObject;

std::string ObjectTreeText(const VeskObject& root);
// The class name of a type code; "Object" for a code no class answers.
const char* KindName(int typeId);
