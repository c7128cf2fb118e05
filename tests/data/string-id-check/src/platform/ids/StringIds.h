// The shared string ids: each number once, but a name that another header gives another value.
#pragma once

constexpr int kStringGeneral = 261;
constexpr int kStringPosition = 262;
constexpr int kStringModelFilter = 149;
