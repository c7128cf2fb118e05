// Finding a definition of the Actions folder by its file name, or reading it from its own file:
// shared by action caches and dope-sheet caches.
#pragma once

#include "app/Project.h"
#include "foundation/LocateFile.h"
#include "foundation/MemoryStream.h"
#include "foundation/OwnFile.h"
#include "foundation/ShellMessages.h"

// The cache named `name` (found again through the remembered replacements) in `folder`, or the
// cache read from that file. A cache joins the folder only once it is whole, so a file that
// fails leaves the folder as it was; a file that is not of the kind, or is damaged, is reported
// with `invalidText` ("%1": the path). `finish` runs on a cache read whole before it joins.
// Null when the file is declined, unreadable or refused.
template <class Cache>
Cache* FindOrLoadCacheFile(String& name, VeskObject* folder, bool select, const char* invalidText,
                           bool (Cache::*read)(VeskStream&), void (*finish)(Cache&)) {
    FindFile(name);
    for (VeskObject* child = folder->GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child->GetTypeId() == Cache::kTypeId && SameName(child->GetName(), name))
            return static_cast<Cache*>(child);
    }
    Project* project = GetCurrentProject();
    if (project && project->IsFileListed(name))
        return nullptr;
    Cache* cache = new Cache;
    if (!cache)
        return nullptr;
    auto refuse = [&](bool tellUser) -> Cache* {
        if (tellUser)
            ShowMessage(FormatString1(invalidText, name), kMessageInformation);
        delete cache;
        return nullptr;
    };
    cache->SetName(name);
    if (!cache->IsFileOfKind(name))
        return refuse(true);
    cache->ClearEmbedded();
    cache->SetFlags(ObjectFlags::HasFile);
    MemoryStream file;
    if (!file.OpenFile(name, VeskStream::kRead | VeskStream::kBinaryMarker))
        return refuse(false);
    cache->SetName(name);
    if (!(cache->*read)(file))
        return refuse(true);
    ClearModifiedMarks(*cache);
    finish(*cache);
    folder->AppendChild(cache);
    cache->AddToProjectTree(select);
    return cache;
}
