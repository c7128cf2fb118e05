// Which button of a question Enter presses.
#pragma once

// Added to a message kind that asks Yes or No: No is the default button, as for a question whose
// Yes destroys work that nothing brings back.
constexpr int kMessageDefaultNo = 0x100;
