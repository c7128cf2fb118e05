// File New's choice of the kind of document: the templates that offer a new file, listed by
// their new-file names.
#pragma once

#include "framework/CDocTemplate.h"

#include <vector>

class QWidget;

// The templates whose new-file name is not empty, in registration order.
std::vector<CDocTemplate*> NewFileTemplates(const DocTemplateList& templates);

// The template to make a new document with: the only one offered, or the one the user picks in
// the modal "New" dialog; null when none is offered or the user cancelled.
CDocTemplate* ChooseNewDocumentTemplate(const DocTemplateList& templates, QWidget* parent);
