// The capture devices' connection settings kept in the initialisation file. They are read at
// every use, so a file edited between captures takes effect, and never written.
#pragma once

// "Glove Baud Rate" of "Action Document Prefs"; 115200 when the file or entry is missing.
int ReadGloveBaudRate();
// "UltraTrak Port" of "Action Document Prefs"; 5100 when the file or entry is missing.
int ReadUltraTrakPort();
