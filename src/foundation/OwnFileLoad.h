// Reading objects kept in files of their own (models, actions, dope sheets, choreographies,
// materials): the same steps for every kind, whether a section refers to the file, a shortcut
// names it or the user opens it.
#pragma once

#include "foundation/FileAccess.h"
#include "foundation/FileReference.h"
#include "foundation/KeptSections.h"
#include "foundation/KeywordIds.h"
#include "foundation/LocateFile.h"
#include "foundation/MemoryStream.h"
#include "foundation/OwnFile.h"
#include "foundation/ProjectSeam.h"
#include "foundation/StringMessages.h"
#include "foundation/SystemMemory.h"
#include "foundation/VeskObject.h"

#include <cstdint>
#include <optional>
#include <vector>

// What differs between the kinds of own files.
template <class Object> struct OwnFileKind {
    // Told for a file that is not of the kind or is damaged; "%1" is the path.
    const char* invalidText;
    // The extension of the kind's files, which Locate File offers for a name without one.
    const char* extension;
    // Reads the object's own file; false when it is not whole.
    bool (Object::*read)(VeskStream&);
    // A reader that leaves the marks its keys set: they are cleared once the file was read.
    bool clearsMarks = false;
    // A file that a section refers to is checked to be of the kind before it is read.
    bool checksReferredKind = false;
    // Runs on an object read whole from a file found by its path, before it joins its folder;
    // false when memory ran out, and the object is then dropped.
    bool (*finish)(Object&) = nullptr;
};

// The objects of one kind whose own files are being read, outermost first. A file that names
// itself, directly or through another file, would be read without end: the chain refuses to
// enter a file it is already reading, whatever path names it ("./", "../" and links make many
// paths for one file). Files are read on the user-interface thread only.
template <class Object> class OwnFileChain {
public:
    explicit OwnFileChain(Object& object) {
        for (const Entry& entry : Entries())
            if (entry.path.Equals(object.GetName()) || IsSameFile(entry.path, object.GetName()))
                return;
        Entries().push_back({object.GetName(), &object});
        entered_ = true;
    }
    ~OwnFileChain() {
        if (entered_)
            Entries().pop_back();
    }
    OwnFileChain(const OwnFileChain&) = delete;
    OwnFileChain& operator=(const OwnFileChain&) = delete;

    bool Entered() const { return entered_; }
    // Every object whose file is being read, outermost first.
    template <class Visit> static void ForEach(Visit visit) {
        for (const Entry& entry : Entries())
            visit(*entry.object);
    }

private:
    struct Entry {
        String path;
        Object* object;
    };
    static std::vector<Entry>& Entries() {
        static std::vector<Entry> entries;
        return entries;
    }
    bool entered_ = false;
};

// Reads the object's own file to its closing header: `reading` is set meanwhile, and references
// in the file are relative to its folder. False when the file ends early, a key failed or its
// data is damaged (VeskStream::IsDamaged).
bool LoadOwnFile(VeskObject& object, VeskStream& stream, bool& reading);

// LoadOwnFile in the object's chain of its kind: false, without reading, for a file the chain is
// reading already.
template <class Object> bool LoadOwnFileInChain(Object& object, VeskStream& stream, bool& reading) {
    OwnFileChain<Object> chain(object);
    return chain.Entered() && LoadOwnFile(object, stream, reading);
}

// Tells the user that `path` is not a valid file of its kind, then lets them choose between
// reading on and stopping the load (DropOrStopLoading); kParseError, telling nothing, when the
// file failed because the user stopped the load.
int RefuseOwnFile(const char* invalidText, const String& path);
// The out-of-memory message told; then as RefuseOwnFile.
int RefuseOwnFileOutOfMemory();

// The closing step of a section that refers to its object's file at `path`: the file is read
// into the object. kParseEnd when it was read (the object is marked modified when the file was
// found elsewhere, so that the new reference is saved), otherwise the user's choice.
template <class Object>
int ReadReferredFile(const OwnFileKind<Object>& kind, Object& object, String path) {
    const String kept = path;
    const LocateFileKind lookingFor(kind.extension);
    MemoryStream file;
    // A section dropped for its file is kept as written (KeptSections.h).
    if (!file.OpenFile(path, VeskStream::kRead | VeskStream::kBinaryMarker)) {
        object.SetFlags(kReferenceUnread);
        return DropOrStopLoading();
    }
    object.SetFlags(ObjectFlags::HasFile);
    object.SetName(path);
    if ((kind.checksReferredKind && !object.IsFileOfKind(path)) || !(object.*kind.read)(file)) {
        object.SetFlags(kReferenceUnread);
        return RefuseOwnFile(kind.invalidText, path);
    }
    if (kind.clearsMarks)
        ClearModifiedMarks(object);
    if (!SameName(path, kept))
        object.SetModified();
    return kParseEnd;
}

// The closing header of a section that holds an object kept in a file of its own, for kinds
// that mark sections damaged on the way (`loadDamaged`): a damaged section is refused, naming
// the file that held it; a referring section reads its file, named as a reference; an embedded
// one is read as its parent's file wrote it, the marks its keys set being no change; then
// `kind.finish` runs, whichever form the section had.
template <class Object> int EndReferringSection(const OwnFileKind<Object>& kind, Object& object) {
    if (object.loadDamaged) {
        const String& file = GetReferenceDocumentPath();
        return RefuseOwnFile(kind.invalidText, !file.IsEmpty() ? file : object.GetName());
    }
    // Only the referring form stores a file reference; an embedded name stays as written.
    if (!object.IsEmbedded() && !object.GetName().IsEmpty()) {
        if (int refused = ReadReferredFile(kind, object, object.GetName().FromReference());
            refused != kParseEnd)
            return refused;
    } else if (object.IsEmbedded() && kind.clearsMarks) {
        ClearModifiedMarks(object);
    }
    if (!kind.finish(object))
        return RefuseOwnFileOutOfMemory();
    return kParseEnd;
}

// LoadOwnFileInChain for kinds whose keys mark the object modified while they are read: the
// marks are cleared once the file was read whole.
template <class Object>
bool LoadOwnFileUnmarked(Object& object, VeskStream& stream, bool& reading) {
    const bool complete = LoadOwnFileInChain(object, stream, reading);
    if (complete)
        ClearModifiedMarks(object);
    return complete;
}

// The headers of a kind of own file: its file's first and last lines and its section's end.
struct OwnFileHeaders {
    std::int32_t file, endFile, endSection;
};

// Reads a "Name" line outside the object's own file, which carries none (its object is named by
// its path): true, with the text as written in `writtenName`. False inside that file.
inline bool ReadWrittenName(MemoryStream& line, bool readingOwnFile, String& writtenName) {
    String name("");
    line.ReadLine(name);
    if (readingOwnFile)
        return false;
    writtenName = name;
    return true;
}

// Reads an "Embedded" line into the object's flag. An embedded object is named by its Name
// line's text as written, `writtenName`, when one was read (null: the name stays).
inline void ReadEmbeddedLine(VeskObject& object, MemoryStream& line, const String* writtenName) {
    bool embedded = false;
    static_cast<VeskStream&>(line).ReadBool(embedded);
    if (!embedded) {
        object.ClearEmbedded();
        return;
    }
    object.SetEmbedded();
    if (writtenName && !writtenName->IsNull())
        object.SetName(*writtenName);
}

// The headers that every section of a kind reading on past misplaced ones (choreographies,
// materials) takes alike: the file's first line names nothing, its last line ends only the own
// file being read, and the section's closing header answers `endSection()` except inside that
// file, which the object would read again, and again. Nothing for any other id.
template <class EndSection>
std::optional<int> ParseOwnFileHeaders(const OwnFileHeaders& headers, bool readingOwnFile,
                                       std::int32_t id, EndSection endSection) {
    if (id == headers.file)
        return kParseTaken;
    if (id == headers.endFile)
        return readingOwnFile ? kParseEnd : kParseTaken;
    if (id == headers.endSection)
        return readingOwnFile ? kParseTaken : endSection();
    return std::nullopt;
}

// The lines that every section of a kind marking damage on the way (`loadDamaged`) reads alike:
// the file's first and last headers, the section's closing header, the name and the embedded
// flag. Nothing for any other id.
template <class Object>
std::optional<int> ParseOwnFileSectionLine(const OwnFileKind<Object>& kind,
                                           const OwnFileHeaders& headers, Object& object,
                                           MemoryStream& line, std::int32_t id) {
    if (id == headers.file) {
        // Only the first line of a file read by itself.
        if (!object.readingOwnFile || object.fileHeaderRead)
            object.loadDamaged = true;
        object.fileHeaderRead = true;
        return kParseTaken;
    }
    if (id == headers.endFile) {
        if (object.readingOwnFile)
            return kParseEnd;
        object.loadDamaged = true;
        return kParseTaken;
    }
    if (id == headers.endSection) {
        // Inside its own file an object would read that file again, and again.
        if (object.readingOwnFile) {
            object.loadDamaged = true;
            return kParseTaken;
        }
        return EndReferringSection(kind, object);
    }
    if (id == kLabelName) {
        // An own file is named by its path; a name inside it would move the object's file.
        String name;
        if (!object.readingOwnFile && line.ReadLine(name))
            object.SetName(name);
        return kParseTaken;
    }
    if (id == kLabelEmbedded) {
        // Inside the own file the flag says nothing of the section that refers to it.
        if (!object.readingOwnFile)
            ReadEmbeddedLine(object, line, nullptr);
        return kParseTaken;
    }
    return std::nullopt;
}

// The object of the kind in `folder` whose file is `path`, after the remembered replacements
// are applied to `path` in place; null when the folder holds none.
template <class Object> Object* FindOwnFileObject(String& path, VeskObject& folder) {
    FindFile(path);
    for (VeskObject* child = folder.GetFirstChild(); child; child = child->GetNextSibling())
        if (child->GetTypeId() == Object::kTypeId && SameName(child->GetName(), path))
            return static_cast<Object*>(child);
    return nullptr;
}

// A new object read from the file at `path`, appended to `folder`. It joins the folder only
// once it is whole, so a file that fails leaves the folder as it was. Null when the project
// declined the file, when it cannot be opened, or when it is not of the kind or is damaged (the
// user is told so, unless they stopped its reading themselves).
template <class Object>
Object* LoadOwnFileObject(const OwnFileKind<Object>& kind, String& path, VeskObject& folder) {
    if (ProjectSeam* project = GetProjectSeam(); project && project->IsFileListed(path))
        return nullptr;
    Object* object = new Object;
    if (!object)
        return nullptr;
    auto refuse = [&](bool tellUser) -> Object* {
        if (tellUser)
            ShowMessage(FormatString1(kind.invalidText, path), kMessageInformation);
        delete object;
        return nullptr;
    };
    object->SetName(path);
    const LocateFileKind lookingFor(kind.extension);
    if (!object->IsFileOfKind(path))
        return refuse(true);
    object->ClearEmbedded();
    object->SetFlags(ObjectFlags::HasFile);
    // What the reader lets go of (its tables of links and identifiers), the after-load step
    // builds in, instead of in fresh pages.
    const SystemMemoryReuse reuse;
    MemoryStream file;
    if (!file.OpenFile(path, VeskStream::kRead | VeskStream::kBinaryMarker))
        return refuse(false);
    object->SetName(path);
    if (!(object->*kind.read)(file))
        return refuse(!LoadStoppedByUser());
    // The after-load step of a large model takes the memory the file's bytes held.
    file.ReleaseContents();
    if (kind.clearsMarks)
        ClearModifiedMarks(*object);
    if (kind.finish && !kind.finish(*object)) {
        ShowOutOfMemory();
        delete object;
        return nullptr;
    }
    folder.AppendChild(object);
    return object;
}

// The object of `path` in `folder`, or the one read from that file and added to the project
// tree (`select`: and selected there).
template <class Object>
Object* FindOrLoadOwnFile(const OwnFileKind<Object>& kind, String& path, VeskObject& folder,
                          bool select) {
    if (Object* found = FindOwnFileObject<Object>(path, folder))
        return found;
    Object* loaded = LoadOwnFileObject(kind, path, folder);
    if (loaded)
        loaded->AddToProjectTree(select);
    return loaded;
}

// The definition a shortcut's "ShortcutTo" names in the project's folder: an embedded one by
// its name as written, otherwise the one of the file the reference leads to, found or loaded by
// `findOrLoad(path, folder)`. Null without that folder or without a name.
template <class Object, class FindOrLoad>
Object* FindShortcutDefinition(const String& written, ProjectFolder which, FindOrLoad findOrLoad) {
    VeskObject* folder = FindProjectFolder(which);
    if (!folder || written.IsEmpty())
        return nullptr;
    for (VeskObject* child = folder->GetFirstChild(); child; child = child->GetNextSibling())
        if (child->GetTypeId() == Object::kTypeId && child->IsEmbedded() &&
            SameName(child->GetName(), written))
            return static_cast<Object*>(child);
    String path = written.FromReference();
    return findOrLoad(path, folder);
}
