// Ids written as numbers: a menu item, a key, a tool bar button, a case and a returned id; a mask,
// quoted text and a size of the range are none.
#include "editors/ui/ChannelMenus.h"

const MenuTemplate kChannelMenu = {MenuCommand("&Properties...", 32861)};
const Accelerator kChannelKeys[] = {{Qt::Key_P, 0, 32861}};
const ToolButtonInfo kChannelButtons[] = {{8, 0x8087, ButtonStyle::Check, true}};

int CommandOf(int button) {
    switch (button) {
    case 32903:
        return kCommandEdit;
    default:
        return 32904;
    }
}

unsigned AlphaBit(unsigned pixel) { return pixel & 0x8000; }
const char* const kHelp = "frames 1 to 32768";
constexpr std::size_t kPoolChunkSize = 32 * 1024;
