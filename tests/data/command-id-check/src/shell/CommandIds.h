// The shell's ids: each number once.
#pragma once

constexpr int kCommandProperties = 32861;
constexpr int kCommandEdit = 32903;
constexpr int kBarStatus = 59393;
constexpr int kMainFrameResource = 104; // below the range: a resource, not a command
