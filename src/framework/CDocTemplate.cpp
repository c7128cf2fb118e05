// Kinds of documents and their registration.
#include "framework/CDocTemplate.h"

#include "framework/CDocument.h"

#include <algorithm>
#include <cctype>

namespace {

bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values other than EOF, so a plain char
               // above 127 has to become unsigned first.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Keeps the dot, as the filterExt field does. A dot before the last slash belongs to a directory:
// in "maps.v2/readme" the dot at 4 precedes the slash at 7, so the result is empty.
std::string ExtensionOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return path.substr(dot);
}

} // namespace

CDocTemplate::CDocTemplate(int resourceId, std::string text, DocumentFactory makeDocument)
    : resourceId_(resourceId), makeDocument_(std::move(makeDocument)) {
    std::size_t start = 0;
    // Empty fields keep their place: "A\n\nB" gives "A", "" and "B". Anything after the ninth
    // field is dropped.
    while (fields_.size() < kFieldCount) {
        const std::size_t end = text.find('\n', start);
        fields_.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}

// The loop ends only because OnCloseDocument calls RemoveDocument, which shortens documents_; an
// override must still do so.
CDocTemplate::~CDocTemplate() {
    // Documents still open when the application ends go with their template.
    while (!documents_.empty())
        documents_.back()->OnCloseDocument();
}

std::string CDocTemplate::GetDocString(DocStringIndex index) const {
    const auto position = static_cast<std::size_t>(index);
    return position < fields_.size() ? fields_[position] : std::string();
}

// A template with no extension matches nothing, not even a file without one.
bool CDocTemplate::MatchesFile(const std::string& path) const {
    const std::string extension = GetDocString(filterExt);
    return !extension.empty() && EqualNoCase(ExtensionOf(path), extension);
}

CDocument* CDocTemplate::CreateNewDocument() {
    // Calling an empty std::function would throw, hence the test.
    CDocument* document = makeDocument_ ? makeDocument_() : nullptr;
    if (!document)
        return nullptr;
    // This back link lets OnCloseDocument find the template and take the document off its list.
    document->template_ = this;
    documents_.push_back(document);
    return document;
}

CDocument* CDocTemplate::OpenDocumentFile(const std::string& path) {
    CDocument* document = CreateNewDocument();
    if (!document)
        return nullptr;
    if (!document->OnOpenDocument(path)) {
        // Unlists and deletes the document, so the pointer is dead afterwards.
        document->OnCloseDocument();
        return nullptr;
    }
    document->SetPathName(path, true);
    return document;
}

// Only unlinks; the document deletes itself in OnCloseDocument.
void CDocTemplate::RemoveDocument(CDocument* document) {
    auto found = std::find(documents_.begin(), documents_.end(), document);
    if (found != documents_.end())
        documents_.erase(found);
    document->template_ = nullptr;
}

void DocTemplateList::Add(std::unique_ptr<CDocTemplate> docTemplate) {
    templates_.push_back(std::move(docTemplate));
}

// When two templates share an extension, the one registered earlier wins.
CDocTemplate* DocTemplateList::FindTemplateForFile(const std::string& path) const {
    for (const auto& docTemplate : templates_)
        if (docTemplate->MatchesFile(path))
            return docTemplate.get();
    return nullptr;
}

CDocument* DocTemplateList::OpenDocumentFile(const std::string& path) const {
    CDocTemplate* docTemplate = FindTemplateForFile(path);
    return docTemplate ? docTemplate->OpenDocumentFile(path) : nullptr;
}
