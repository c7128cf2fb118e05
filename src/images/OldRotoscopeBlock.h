// The rotoscope block of the older version's segment files, which this version reads past:
// an imported segment brings no rotoscopes with it.
#pragma once

class VeskStream;

// The block: one line, "NOROTOSCOPES" for none, otherwise six entries. 1 when it was read,
// 0 when the data ended inside it.
int ReadOldRotoscopeBlock(VeskStream& stream);

// One entry: the line "norotoscope" for an empty one, otherwise that line and two more, all
// dropped. 1 when it was read, 0 when the data ended inside it.
int ReadOldRotoscopeEntry(VeskStream& stream);
