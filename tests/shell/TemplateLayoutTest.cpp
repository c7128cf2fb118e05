// Every dialog and page template of the program laid out as the framework builds it: no control
// lies over another, so each can be seen and clicked, and no text is cut. A frame holds the
// controls inside it (a group box, or a static without text around them), and controls laid on
// exactly one place are the forms of a page of which one is shown at a time.
#include "CutTexts.h"
#include "framework/CDialog.h"
#include "framework/DialogTemplate.h"

#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The ids the program's templates use lie below this.
constexpr int kLastTemplateId = 70000;

struct PlacedControl {
    const DialogControl* record;
    QRect rect;
};

// The pair may share pixels: a frame around the other, or two forms of one place.
bool SharingAllowed(const PlacedControl& a, const PlacedControl& b) {
    if (a.rect == b.rect)
        return true;
    auto frames = [](const PlacedControl& outer, const PlacedControl& inner) {
        return outer.record->kind == ControlKind::Static && outer.record->text.empty() &&
               outer.rect.contains(inner.rect);
    };
    return frames(a, b) || frames(b, a);
}

std::string Describe(const DialogControl& control) {
    std::ostringstream text;
    text << "control " << control.id << " \"" << control.text << "\"";
    return text.str();
}

// The ids of the program's templates.
std::vector<int> TemplateIds() {
    std::vector<int> ids;
    for (int id = 1; id < kLastTemplateId; ++id)
        if (FindDialogResource(id))
            ids.push_back(id);
    return ids;
}

TEST(TemplateLayoutTest, NoControlOfAnyTemplateLiesOverAnother) {
    const std::vector<int> laidOut = TemplateIds();
    for (int id : laidOut) {
        const DialogTemplate* resource = FindDialogResource(id);
        CDialog dialog(id);
        ASSERT_TRUE(dialog.Create(nullptr)) << id;
        // The widgets in template order: the dialog's direct children are its controls.
        const QList<QWidget*> widgets = dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(std::size_t(widgets.size()), resource->controls.size()) << id;
        std::vector<PlacedControl> placed;
        for (int i = 0; i < widgets.size(); ++i) {
            const DialogControl& record = resource->controls[std::size_t(i)];
            if (record.kind == ControlKind::GroupBox)
                continue;
            placed.push_back({&record, widgets[i]->geometry()});
        }
        for (std::size_t a = 0; a < placed.size(); ++a)
            for (std::size_t b = a + 1; b < placed.size(); ++b)
                EXPECT_TRUE(!placed[a].rect.intersects(placed[b].rect) ||
                            SharingAllowed(placed[a], placed[b]))
                    << "template " << id << ": " << Describe(*placed[a].record) << " at "
                    << placed[a].rect.x() << "," << placed[a].rect.y() << " "
                    << placed[a].rect.width() << "x" << placed[a].rect.height() << " lies over "
                    << Describe(*placed[b].record) << " at " << placed[b].rect.x() << ","
                    << placed[b].rect.y() << " " << placed[b].rect.width() << "x"
                    << placed[b].rect.height();
    }
    // Among them the pages of the decal, environment map, rotoscope, model and path, and pages
    // the editors register.
    for (int page : {205, 204, 209, 224, 249, 232, 1551})
        EXPECT_NE(std::find(laidOut.begin(), laidOut.end(), page), laidOut.end()) << page;
}

// The run's font resolution acts: at 120 dots per inch (QT_FONT_DPI, as the test at that
// resolution sets it) a label's picture has 1.25 screen pixels to each of its pixels.
TEST(TemplateLayoutTest, TheFontResolutionOfTheRunScalesWhatItShows) {
    const int dotsPerInch =
        qEnvironmentVariableIsSet("QT_FONT_DPI") ? qEnvironmentVariableIntValue("QT_FONT_DPI") : 96;
    QLabel label(QStringLiteral("Estimated Time Left:"));
    label.resize(label.sizeHint());
    const QImage picture = label.grab().toImage();
    EXPECT_EQ(picture.width(), qRound(label.width() * dotsPerInch / 96.0));
    EXPECT_EQ(picture.height(), qRound(label.height() * dotsPerInch / 96.0));
}

TEST(TemplateLayoutTest, EveryTextOfEveryTemplateShowsWhole) {
    for (int id : TemplateIds()) {
        CDialog dialog(id);
        ASSERT_TRUE(dialog.Create(nullptr)) << id;
        for (const std::string& cut : CutTexts(dialog))
            ADD_FAILURE() << "template " << id << ": " << cut;
        // A dialog's title, or a sheet's tab, which is narrower than its page.
        const QString caption = QString::fromStdString(FindDialogResource(id)->caption);
        EXPECT_GE(dialog.width(), TitleNeeds(caption)) << "template " << id;
    }
}

} // namespace
