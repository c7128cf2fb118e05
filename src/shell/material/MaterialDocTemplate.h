// The kind of document that material windows show: made by File New "Material", by opening a
// ".mat" file, by a material's Edit and by a project's window records.
#pragma once

#include "framework/CDocTemplate.h"

class CMaterialDoc;
class MaterialCache;

class CMaterialDocTemplate : public CDocTemplate {
public:
    CMaterialDocTemplate();
    // Without a path a new material, else the material file's; in a new window either way. Null
    // when neither the document nor its window could be made.
    CDocument* OpenDocumentFile(const std::string& path) override;
    // A new frame with a new view of the document, shown and updated; false (nothing made) when
    // the view has no render context.
    bool OpenFrame(CMaterialDoc& document);
};

// A new window on the material's document, which is made and entered in the open documents
// when the material has none; null when no document or window could be made.
CMaterialDoc* OpenMaterialWindow(MaterialCache& material);
