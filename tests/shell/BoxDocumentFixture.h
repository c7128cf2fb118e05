// A document over a private scene holding examples/Box.mdl's figure, its views windowed off
// screen: what the view-drawing tests start from.
#pragma once

#include "TestDisplayDriver.h"
#include "TestSupport.h"

#include "app/Project.h"
#include "app/SchemeItems.h"
#include "choreography/Chor.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/ModelFile.h"
#include "model/ObjectCacheContainer.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/OpenDocuments.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

class BoxDocumentFixture : public ::testing::Test {
protected:
    // The host, the scheme's colours, the test display driver and a project holding the box,
    // its figure placed (and current) in the scene.
    void SetUpBoxFigure() {
        FreshHost();
        FillDefaultSchemeItems();
        ASSERT_TRUE(driver_.Initialized());
        project_.reset(CreateProject("Project1"));
        String path(ExamplePath("Box.mdl").string().c_str());
        model_ = FindOrLoadModelFile(path, project_->GetObjectsFolder(), false);
        ASSERT_TRUE(model_);
        scene_.reset(Chor::ChorWithFlag(false));
        figure_ = Figure::FigureFromCache(model_, scene_.get(), true);
        ASSERT_TRUE(figure_);
        figure_->scriptFlags |= kScriptCurrent;
    }
    // A document of `root` over the scene, showing `views` (each made over the scene by its own
    // Create), listed among the open documents.
    template <class View>
    void OpenBoxDocument(VeskObject* root, std::initializer_list<View*> views) {
        document_ = new CVeskDoc;
        document_->rootObject = root;
        document_->scene = scene_.get();
        for (View* view : views) {
            document_->AddView(view);
            view->Create(scene_.get());
        }
        GetOpenDocuments().Add(document_);
    }
    void TearDown() override {
        if (document_) {
            GetOpenDocuments().Remove(document_);
            for (CView* view : std::vector<CView*>(document_->GetViews()))
                delete view;
            delete document_;
        }
        scene_.reset();
        project_.reset();
    }

    InstalledDisplayDriver driver_;
    std::unique_ptr<Project> project_;
    std::unique_ptr<Chor> scene_;
    FigureCache* model_ = nullptr;
    Figure* figure_ = nullptr;
    CVeskDoc* document_ = nullptr;
};
