// A kind of document: its texts (nine fields separated by "\n"), the file extension it opens,
// and the documents of that kind that are open.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDocument;

class CDocTemplate {
public:
    // The fields of the template's text, in order.
    enum DocStringIndex {
        windowTitle = 0,
        docName,
        fileNewName, // empty: File New does not offer this kind
        filterName,
        filterExt, // with its dot, ".MDL"
        regFileTypeId,
        regFileTypeName,
        shortTypeName,
        shortTypeFilter,
    };
    static constexpr int kFieldCount = 9;

    using DocumentFactory = std::function<CDocument*()>;

    CDocTemplate(int resourceId, std::string text, DocumentFactory makeDocument);
    virtual ~CDocTemplate();
    CDocTemplate(const CDocTemplate&) = delete;
    CDocTemplate& operator=(const CDocTemplate&) = delete;

    int GetResourceId() const { return resourceId_; }
    // The field's text; empty when the template's text has fewer fields.
    std::string GetDocString(DocStringIndex index) const;
    // True when the file's extension is this template's, compared without regard to case.
    bool MatchesFile(const std::string& path) const;

    // A new document of this kind with no frame, or null when none could be made.
    CDocument* CreateNewDocument();
    // A new document read from the file; null when it could not be made or read (it is then
    // discarded).
    virtual CDocument* OpenDocumentFile(const std::string& path);

    const std::vector<CDocument*>& GetDocuments() const { return documents_; }
    // Forgets a document that is closing.
    void RemoveDocument(CDocument* document);

private:
    int resourceId_;
    std::vector<std::string> fields_;
    DocumentFactory makeDocument_;
    std::vector<CDocument*> documents_;
};

// The registered templates, in order of registration.
class DocTemplateList {
public:
    void Add(std::unique_ptr<CDocTemplate> docTemplate);
    const std::vector<std::unique_ptr<CDocTemplate>>& Templates() const { return templates_; }
    // The first template whose extension the file has, or null.
    CDocTemplate* FindTemplateForFile(const std::string& path) const;
    // Opens the file with the template of its extension; null when none fits or it fails.
    CDocument* OpenDocumentFile(const std::string& path) const;

private:
    std::vector<std::unique_ptr<CDocTemplate>> templates_;
};
