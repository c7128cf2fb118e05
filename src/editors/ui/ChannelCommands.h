// The command and cursor ids the channel editor's document, view and item list answer.
#pragma once

constexpr int kCommandChannelAddMode = 32781;
constexpr int kCommandChannelGroupMode = 32785;
constexpr int kCommandChannelDelete = 32800;
constexpr int kCommandChannelPeak = 32801;
constexpr int kCommandChannelSmooth = 32802;
constexpr int kCommandChannelInsert = 32804;
constexpr int kCommandChannelTurn = 32814;
constexpr int kCommandChannelLassoMode = 32852;
constexpr int kCommandChannelRemove = 32965;

// The channel window's menu, its template's resource id.
constexpr int kChannelWindowMenu = 401;
// The item list's context menu.
constexpr int kMenuChannelItemList = 402;

// The program's cursors of the add, group and lasso modes.
constexpr int kCursorChannelAdd = 163;
constexpr int kCursorChannelGroup = 169;
constexpr int kCursorChannelLasso = 203;
