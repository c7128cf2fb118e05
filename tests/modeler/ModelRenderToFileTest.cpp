// "Render to a file" in a model window: the render panel opens over that window's view and a
// scripted close ends it.
#include "ModalScript.h"
#include "ProgramWindowFixture.h"

#include "modeler/ui/CFigureDoc.h"
#include "modeler/ui/CFigureView.h"
#include "platform/ids/CommandIds.h"
#include "renderpanel/CRenderPanel.h"
#include "shell/core/OpenDocuments.h"
#include "shell/core/ViewBroadcasts.h"

#include <gtest/gtest.h>

namespace {

// Runs the program on a copied example model, takes the first figure view among the open
// documents, and sends it the command while a script prepared beforehand inspects the modal
// dialog.
class ModelRenderToFileTest : public ProgramWindowFixture {
protected:
    void TearDown() override {
        // The project closes unsaved.
        host.SetAnswerNoToEverything(true);
        // Runs after the answer is set, so any question asked during the base teardown already
        // gets No.
        ProgramWindowFixture::TearDown();
    }
};

TEST_F(ModelRenderToFileTest, TheCommandOpensThePanelOverTheModelView) {
    CopyExamples();
    ASSERT_NO_FATAL_FAILURE(StartProgram((folder.Path() / "Box.mdl").string()));
    CFigureView* view = nullptr;
    // The inner loop has no break, so the conditional keeps the first match from being
    // overwritten.
    for (CVeskDoc* document = GetOpenDocuments().Head(); document && !view;
         document = document->nextOpenDocument)
        if (dynamic_cast<CFigureDoc*>(document))
            for (CVeskView* shown : VeskViewsOf(*document))
                view = view ? view : dynamic_cast<CFigureView*>(shown);
    ASSERT_NE(view, nullptr);

    CommandUpdate update;
    update.id = kCommandRenderToFile;
    ASSERT_TRUE(view->HandleUpdate(update));
    EXPECT_TRUE(update.enabled);

    ModalScript script;
    const CRenderPanel* seen = nullptr;
    // Registered before the command, which does not return until the dialog closes.
    script.Run([&](QDialog& dialog) {
        seen = dynamic_cast<CRenderPanel*>(&dialog);
        ASSERT_NE(seen, nullptr);
        EXPECT_EQ(seen->SourceView(), view);
        dialog.close();
    });
    ASSERT_TRUE(view->HandleCommand(kCommandRenderToFile));
    // Only the script sets this, so non-null proves it ran on a render panel; the pointer is
    // compared, not dereferenced.
    EXPECT_NE(seen, nullptr);
}

} // namespace
