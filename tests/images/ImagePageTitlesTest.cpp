// The tabs of the decal, environment map and rotoscope pages have their titles in the table.
#include "images/Reflect.h"
#include "images/Rotoscope.h"
#include "images/Surface.h"
#include "platform/UserMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A title counts as missing when the text returned for its id contains "Error Loading String", so
// a page whose id has no entry in the table fails here and prints that text.
TEST(ImagePageTitles, EveryTabOfTheImageObjectsHasItsTitle) {
    std::vector<std::unique_ptr<VeskObject>> objects;
    objects.push_back(std::make_unique<Surface>());
    objects.push_back(std::make_unique<Reflect>());
    objects.push_back(std::make_unique<Rotoscope>());
    for (const auto& object : objects) {
        const PropertyPageEntry* pages = object->GetPropertyPages();
        // Without this check an object that reports no pages would pass, because the loop below
        // would have nothing to look at.
        ASSERT_GT(object->GetPropertyPageCount(), 0);
        for (int index = 0; index < object->GetPropertyPageCount(); ++index) {
            const std::string title = LoadStringText(pages[index].titleId);
            EXPECT_EQ(title.find("Error Loading String"), std::string::npos) << title;
        }
    }
    EXPECT_EQ(LoadStringText(125), "Sequence");
}
