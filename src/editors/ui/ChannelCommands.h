// The command and cursor ids the channel editor's document, view and item list answer.
#pragma once

// The channel window's menu, its template's resource id.
constexpr int kChannelWindowMenu = 401;
// The item list's context menu.
constexpr int kMenuChannelItemList = 402;

// The program's cursors of the add, group and lasso modes.
constexpr int kCursorChannelAdd = 163;
constexpr int kCursorChannelGroup = 169;
constexpr int kCursorChannelLasso = 203;
