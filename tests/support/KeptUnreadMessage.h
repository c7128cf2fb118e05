// What a load tells, once, when it keeps the sections that name files it could not read.
#pragma once

inline constexpr const char* kKeptUnread =
    "The files that could not be read stay named as they were, unread: once they are back, "
    "opening the project again reads them.";
