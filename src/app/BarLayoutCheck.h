// The stored bar layout is the toolkit's own main-window state record. The toolkit restores such
// a record without bounding what it reads: a damaged area number indexes past its table, a
// damaged count loops billions of times. A record is restored only after this reads it whole
// the way the toolkit will, with every number in range.
#pragma once

#include <string_view>

// Whether `record` is a main-window state of version 0 made of dock-area, floating-tab and
// tool-bar sections, each read to its end, with area numbers that name an area, counts the rest
// of the record can hold, nesting at most a few levels deep, and nothing left over.
bool IsRestorableBarLayout(std::string_view record);
