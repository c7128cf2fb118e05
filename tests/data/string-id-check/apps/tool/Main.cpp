// A program's own file is read too: a macro naming a string id.
#define kStringToolTitle 149
