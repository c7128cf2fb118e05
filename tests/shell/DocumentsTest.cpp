// Documents without windows: templates and their texts, the open-document list and its walks,
// Close All Windows, and the way a command travels from the view to the application.
#include "PlainObject.h"
#include "TestSupport.h"

#include "app/Project.h"
#include "app/VeskApp.h"
#include "framework/CDocTemplate.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "platform/HeadlessHost.h"
#include "platform/ids/CommandIds.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/OpenDocuments.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Exercises open documents, templates and command routing without any window on screen. The
// fixture's template makes EditingDoc objects, which write their titles into `closings` as they
// close, and Open() also links each one into the global open-document list. Tests then read the
// outcome from that list, from the template's own list or from `closings`. The routing tests build
// a CommandRoute from five slots, null where a target is absent, and check who is asked and who
// answers. The application has to be installed before documents are used, and documents have to
// close while the template still exists.
constexpr const char* kModelText =
    "Model\nModel\nModel\nModel Files (*.mdl)\n.MDL\nModel.Document\nModel Document\nMODL\nMODL "
    "Files";

// A document that edits one object and records its closing.
class EditingDoc : public CVeskDoc {
public:
    explicit EditingDoc(std::vector<std::string>* closings = nullptr) : closings_(closings) {}
    // Null is refused first, because `edits` starts as null and a fresh document would otherwise
    // claim a null object.
    bool IsDocumentOf(const VeskObject* object) override { return object && object == edits; }
    bool DependsOnObject(const VeskObject* object) override {
        return object && object == dependsOn;
    }
    // No disk is touched: a path containing "broken" plays the unreadable file, and every other
    // path opens, so /models/Box.mdl need not exist.
    bool OnOpenDocument(const std::string& path) override {
        return path.find("broken") == std::string::npos;
    }
    void OnCloseDocument() override {
        // The title is taken before the base class closes the document, since the object is not
        // used after that call.
        if (closings_)
            closings_->push_back(GetTitle());
        CVeskDoc::OnCloseDocument();
    }
    VeskObject* edits = nullptr;
    VeskObject* dependsOn = nullptr;

private:
    // Borrowed and may be null, in which case closings go unrecorded. Otherwise the vector must
    // outlive the document.
    std::vector<std::string>* closings_;
};

class DocumentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = &FreshHost();
        InstallApp(&app);
        // The factory captures the fixture, so each document it makes reports to this test's
        // `closings`.
        docTemplate = std::make_unique<CDocTemplate>(
            107, kModelText, [this]() -> CDocument* { return new EditingDoc(&closings); });
    }
    void TearDown() override {
        // Closing comes first: each document still writes to `closings` and leaves the template's
        // list, so both must exist at this point.
        CloseAllDocuments();
        docTemplate.reset();
        InstallApp(nullptr);
    }
    // A new open document titled `title`, at the head of the list.
    EditingDoc* Open(const std::string& title) {
        // The cast holds because the fixture's factory makes nothing but EditingDoc.
        auto* document = static_cast<EditingDoc*>(docTemplate->CreateNewDocument());
        document->SetTitle(title);
        GetOpenDocuments().Add(document);
        return document;
    }

    HeadlessHost* host = nullptr;
    CVeskApp app;
    std::unique_ptr<CDocTemplate> docTemplate;
    // As the last member this is destroyed first, which is harmless only because TearDown has
    // closed the listed documents by then.
    std::vector<std::string> closings;
};

TEST_F(DocumentsTest, ATemplateSplitsItsNineFields) {
    // Fields are separated by newlines and counted from the start: the filter name is the fourth,
    // its extension the fifth, the type name the seventh and the short filter the ninth.
    EXPECT_EQ(docTemplate->GetDocString(CDocTemplate::windowTitle), "Model");
    EXPECT_EQ(docTemplate->GetDocString(CDocTemplate::filterName), "Model Files (*.mdl)");
    EXPECT_EQ(docTemplate->GetDocString(CDocTemplate::filterExt), ".MDL");
    EXPECT_EQ(docTemplate->GetDocString(CDocTemplate::regFileTypeName), "Model Document");
    EXPECT_EQ(docTemplate->GetDocString(CDocTemplate::shortTypeFilter), "MODL Files");

    // Only five fields, the third of them empty. The two adjacent newlines must keep that empty
    // field, or ".PRJ" would slip from fifth place to fourth, and a field past the end reads as
    // empty.
    CDocTemplate project(111, "Project\nProject\n\nProject Files (*.prj)\n.PRJ", nullptr);
    EXPECT_EQ(project.GetDocString(CDocTemplate::fileNewName), "");
    EXPECT_EQ(project.GetDocString(CDocTemplate::filterExt), ".PRJ");
    EXPECT_EQ(project.GetDocString(CDocTemplate::shortTypeName), "");
}

TEST_F(DocumentsTest, FilesOpenWithTheTemplateOfTheirExtension) {
    DocTemplateList templates;
    templates.Add(std::make_unique<CDocTemplate>(111,
                                                 "Project\nProject\n\nProject Files "
                                                 "(*.prj)\n.PRJ",
                                                 nullptr));
    templates.Add(std::make_unique<CDocTemplate>(107, kModelText,
                                                 []() -> CDocument* { return new EditingDoc(); }));
    // The extension is matched without regard to case and only at the end of the file name:
    // "box.mdl.bak" ends in another extension, and in "folder.mdl/box" the .mdl belongs to the
    // directory.
    const struct {
        const char* path;
        int templateId; // 0: none
    } cases[] = {
        {"/models/Box.mdl", 107}, {"C:\\Models\\BOX.MDL", 107}, {"scene.prj", 111},
        {"box.mdl.bak", 0},       {"folder.mdl/box", 0},        {"noextension", 0},
    };
    for (const auto& c : cases) {
        CDocTemplate* found = templates.FindTemplateForFile(c.path);
        EXPECT_EQ(found ? found->GetResourceId() : 0, c.templateId) << c.path;
    }

    CDocument* opened = templates.OpenDocumentFile("/models/Box.mdl");
    ASSERT_TRUE(opened);
    // The title is the file name without its directory.
    EXPECT_EQ(opened->GetTitle(), "Box.mdl");
    EXPECT_FALSE(opened->HasViews());
    CDocTemplate* models = templates.FindTemplateForFile("x.mdl");
    EXPECT_EQ(models->GetDocuments().size(), 1u);
    // A file that cannot be read leaves no document behind.
    EXPECT_EQ(templates.OpenDocumentFile("/models/broken.mdl"), nullptr);
    EXPECT_EQ(models->GetDocuments().size(), 1u);
}

TEST_F(DocumentsTest, TheListIsNewestFirstAndClosingUnlinks) {
    EditingDoc* first = Open("first");
    EditingDoc* second = Open("second");
    // Add puts a document at the head, so the list runs second, then first.
    EXPECT_EQ(GetOpenDocuments().Head(), second);
    EXPECT_EQ(second->nextOpenDocument, first);
    // Closing the tail must also clear the link that leads to it, and the template's own list
    // shrinks from two documents to one.
    first->OnCloseDocument();
    EXPECT_EQ(GetOpenDocuments().Head(), second);
    EXPECT_EQ(second->nextOpenDocument, nullptr);
    EXPECT_EQ(docTemplate->GetDocuments().size(), 1u);
}

TEST_F(DocumentsTest, ADocumentFindsItsRootWithoutSearchingAndItsObjectsBelow) {
    PlainObject root;
    PlainObject child;
    root.AppendChild(&child);
    EditingDoc* document = Open("doc");
    EXPECT_EQ(document->FindObject(&root), nullptr); // no root object yet
    document->rootObject = &root;
    EXPECT_EQ(document->FindObject(&root), &root);
    EXPECT_EQ(document->FindObject(&child), &child);
    EXPECT_EQ(document->FindObject(nullptr), nullptr);
    EXPECT_EQ(DocumentsContaining(&child), std::vector<CVeskDoc*>{document});
}

TEST_F(DocumentsTest, APlacedModelFindsTheDocumentOfItsModel) {
    ASSERT_TRUE(CreateProject("Project1"));
    auto* model = new FigureCache();
    Figure* placed = Figure::FigureFromCache(model, nullptr, false);
    ASSERT_TRUE(placed);
    EditingDoc* modelDocument = Open("model");
    // The document claims the model, not the placed figure, so the search has to go from the
    // figure to the model it was placed from.
    modelDocument->edits = model;

    // Starts at a value that is neither answer, so a call that forgets to write it shows up: 0
    // means found, 1 means made.
    int created = -1;
    EXPECT_EQ(FindOrCreateDocument(placed, *docTemplate, created), modelDocument);
    EXPECT_EQ(created, 0);

    PlainObject other;
    CVeskDoc* made = FindOrCreateDocument(&other, *docTemplate, created);
    ASSERT_TRUE(made);
    EXPECT_EQ(created, 1);
    EXPECT_NE(made, modelDocument);
    EXPECT_EQ(made->nextOpenDocument, nullptr); // the caller links it when it is set up
    // It was never linked into the open-document list, so the test closes it itself instead of
    // leaving it to TearDown.
    made->OnCloseDocument();

    // The placed figure goes before the model it was made from, and the project last.
    delete placed;
    delete model;
    delete GetCurrentProject();
}

TEST_F(DocumentsTest, ATemplateThatMakesNoDocumentShowsTheFrameworkMessage) {
    CDocTemplate failing(107, kModelText, []() -> CDocument* { return nullptr; });
    PlainObject object;
    int created = -1;
    EXPECT_EQ(FindOrCreateDocument(&object, failing, created), nullptr);
    // Exactly one message is expected: the failure is reported to the user once, besides the null
    // result.
    ASSERT_EQ(host->Messages().size(), 1u);
    EXPECT_EQ(host->Messages()[0].text, "Failed to create empty document.");
}

TEST_F(DocumentsTest, DependentDocumentsCloseAndOthersStay) {
    PlainObject action;
    EditingDoc* keeps = Open("keeps");
    EditingDoc* goes = Open("goes");
    goes->dependsOn = &action;
    Open("also keeps");
    CloseDependentDocuments(&action);
    EXPECT_EQ(closings, std::vector<std::string>{"goes"});
    // The list was "also keeps", "goes", "keeps". Removing the middle one must join its
    // neighbours.
    EXPECT_EQ(GetOpenDocuments().Head()->nextOpenDocument, keeps);
}

TEST_F(DocumentsTest, CloseAllWindowsClosesEachDocumentOnceInListOrder) {
    Open("first");
    EditingDoc* second = Open("second");
    Open("third");
    // This view belongs to no document, so it outlives the closing and can still answer the last
    // update.
    CVeskView view;
    CommandRoute route(&view, nullptr, nullptr, nullptr, nullptr);
    // Documents without views: nothing to close by window.
    EXPECT_FALSE(route.Update(kCommandCloseAllWindows).enabled);
    auto* secondView = new CVeskView;
    // One document with a view is enough to enable the command, yet dispatching it closes the
    // other two as well.
    second->AddView(secondView);
    EXPECT_TRUE(route.Update(kCommandCloseAllWindows).enabled);

    EXPECT_TRUE(route.Dispatch(kCommandCloseAllWindows));
    EXPECT_EQ(closings, (std::vector<std::string>{"third", "second", "first"}));
    EXPECT_EQ(GetOpenDocuments().Head(), nullptr);
    EXPECT_FALSE(route.Update(kCommandCloseAllWindows).enabled);
}

// A target that handles some commands and records every one offered to it.
class RecordingTarget : public CommandTarget {
public:
    RecordingTarget(std::string name, std::vector<std::string>& log) : name_(name), log_(log) {}
    bool HandleCommand(int id) override {
        // Logged before handling, so targets that decline a command appear too.
        log_.push_back(name_);
        return CommandTarget::HandleCommand(id);
    }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

TEST(CommandRouteTest, ACommandGoesFromTheViewToTheApplicationUntilOneTakesIt) {
    std::vector<std::string> log;
    RecordingTarget view("view", log), document("document", log), frame("frame", log),
        mainFrame("main frame", log), application("application", log);
    int taken = 0;
    // Command 1 has two takers. The frame stands earlier on the route, so `taken` becomes 3 and
    // the last two targets are not asked.
    application.OnCommand(1, [&] { taken = 5; });
    frame.OnCommand(1, [&] { taken = 3; });
    document.OnCommand(2, [&] { taken = 2; });
    CommandRoute route(&view, &document, &frame, &mainFrame, &application);

    EXPECT_TRUE(route.Dispatch(1));
    EXPECT_EQ(taken, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"view", "document", "frame"}));

    log.clear();
    // No target handles 9, so all five are asked and Dispatch reports false.
    EXPECT_FALSE(route.Dispatch(9));
    EXPECT_EQ(log,
              (std::vector<std::string>{"view", "document", "frame", "main frame", "application"}));

    // Without a frame (a document window being set up) the rest of the road stays.
    log.clear();
    CommandRoute shorter(&view, &document, nullptr, nullptr, &application);
    EXPECT_TRUE(shorter.Dispatch(1));
    EXPECT_EQ(taken, 5);
    EXPECT_EQ(log, (std::vector<std::string>{"view", "document", "application"}));
}

TEST(CommandRouteTest, UpdatesComeFromTheFirstUpdateHandlerOnTheRoad) {
    CommandTarget view, document, application;
    document.OnUpdate(7, [](CommandUpdate& update) {
        update.Enable(false);
        update.SetText("Seven");
    });
    application.OnUpdate(7, [](CommandUpdate& update) { update.SetCheck(true); });
    view.OnUpdate(8, [](CommandUpdate& update) { update.SetRadio(true); });
    application.OnCommandRange(20, 29, [](int) {});
    CommandRoute route(&view, &document, nullptr, nullptr, &application);

    const CommandUpdate seven = route.Update(7);
    EXPECT_FALSE(seven.enabled);
    // The application would set the check, but the document's handler comes first and the later
    // one is not run.
    EXPECT_FALSE(seven.checked);
    EXPECT_EQ(seven.text, "Seven");
    const CommandUpdate eight = route.Update(8);
    // Setting the radio mark also sets the check, and an update handler that leaves enabling alone
    // leaves the item enabled.
    EXPECT_TRUE(eight.radio && eight.checked && eight.enabled);
    EXPECT_TRUE(route.Update(25).enabled);  // handled, no update handler
    EXPECT_FALSE(route.Update(30).enabled); // no one takes it
}

TEST_F(DocumentsTest, TheEditModeItemIsCheckedInEditModeOnly) {
    EditingDoc* document = Open("doc");
    CommandRoute route(nullptr, document, nullptr, nullptr, nullptr);
    EXPECT_TRUE(route.Update(kCommandEditMode).checked);
    // The update reads the mode from the installed application, so changing `app` shows in the
    // next Update.
    app.CommandMode.SetMode(2);
    EXPECT_FALSE(route.Update(kCommandEditMode).checked);
}

} // namespace
