// The program's string table: message, caption, menu and status texts by id.
#pragma once

// The text of string `id`, or null when the table has no such entry.
const char* FindStringText(int id);
