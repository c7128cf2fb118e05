// The same name defined a second time, and a number above the range.
#pragma once

constexpr int kCommandEdit = 32903;
const int kLastFrame{61440};
