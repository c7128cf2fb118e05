// The document of a material window: it points at a material of the project's Materials folder,
// which it neither owns nor reads or writes itself.
#pragma once

#include "shell/core/CVeskDoc.h"

class MaterialCache;

class CMaterialDoc : public CVeskDoc {
public:
    // Save (57603), with its update, and Save As (57604).
    CMaterialDoc();

    // A new material "Material<n>" of the current project (a new "Project1" when none is
    // open), selected in the tree; false when none could be made.
    bool OnNewDocument() override;
    // The material file joins the current project (or a new "Project1"); a file the project
    // holds already gives its material. False when it cannot be read (the user has been told).
    bool OnOpenDocument(const std::string& path) override;
    // Binds the document to the material and names it by the material's name; always true.
    bool AttachMaterial(MaterialCache* bound, bool addToRecentFiles);
    bool IsDocumentOf(const VeskObject* object) override;
    bool DependsOnObject(const VeskObject* object) override;
    // Keeps the time and shows its whole part in the frame bar; the preview does not read it.
    void SetTime(float frame) override;

    MaterialCache* material = nullptr; // not owned
    float time = 0;
};
