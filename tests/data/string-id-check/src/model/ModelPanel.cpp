// A local definition in hex, numbers written where string ids are taken (a call, a branch of a
// choice, a page entry, a table, a returned id); a name with an offset, comments, quoted text and
// numbers where no string id is taken are none.
#include "platform/ids/StringIds.h"

static constexpr unsigned kStringGeneralTab = 0x105;
// constexpr int kStringOldGeneral = 261;
/* LoadStringText(262); */

const PropertyPageEntry kModelPages[] = {{262, MakePositionPage}, {kStringGeneral, MakeGeneralPage}};
const int kModelTabStrings[] = {kStringGeneral, {261, kStringPosition}};

std::string PageCaption(bool first, int page) {
    ShowMessage(nullptr, "Page 261", first ? kStringGeneral : 262);
    SetItemInt(261, page);
    return LoadStringText(261) + LoadStringText(kStringGeneral + page);
}

int GetPropertyTitleId() {
    return 261;
}

// A second name for a string id, given outside the ids' folder, taken where a string id is; a
// variable holding an id is no second name.
constexpr int kNameTakenText = 512;

std::string NameTaken(bool first) {
    int shown = 0;
    if (first)
        shown = kStringGeneral;
    return LoadStringCopy(kNameTakenText) + LoadStringText(shown);
}
