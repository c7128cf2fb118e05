// A second name for a number, and a second value for a name, both where ids belong.
#pragma once

constexpr int kStringShape = kStringPosition;
constexpr int kStringModelFilter = 273;
