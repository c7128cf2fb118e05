// The stored bar layout is the toolkit's own main-window state record. The toolkit restores such
// a record without bounding what it reads: a damaged area number indexes past its table, a
// damaged count loops billions of times, and a floating bar takes whatever size the record gives
// it, which then takes minutes and gigabytes to draw. A record is restored only after this reads
// it whole the way the toolkit will, with every number in range.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The rectangle that the screens take together, in pixels of the desktop.
struct ScreenArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// `record` as the toolkit may restore it on `screens`: nullopt unless it is a main-window state
// of version 0 made of dock-area, floating-tab and tool-bar sections, each read to its end, with
// area numbers that name an area, orientations, counts the rest of the record can hold, nesting
// at most a few levels deep, and nothing left over. Otherwise a copy of it in which each place
// or size that lies off the screens (or below zero), and each corner that names no side, is
// dropped alone: it takes the value the toolkit reads as none (a floating bar's rectangle: an
// empty one at the screens' corner, the bar floating at the size it asks for, but a floating
// dock's of a size the screens hold moves onto them whole, at that size; a size: the size
// the bar or area asks for; a place along a line: the line's start; a corner: the side it starts
// with), so that the toolkit places that one bar or area by itself and every other where the
// record has it.
std::optional<std::string> RestorableBarLayout(std::string_view record, const ScreenArea& screens);
