// Null objects: invisible placed objects that are animated, constrained to and attached below
// like any bone. The definition (NullObjectCache) sits in the Objects folder with a fixed bone;
// each placement is a NullObject.
#pragma once

#include "choreography/ObjectCache.h"
#include "choreography/ScriptObject.h"

class NullObjectCache : public ObjectCache {
public:
    // The fixed bone, in the first default bone colour.
    NullObjectCache();
    // Named and appended to `parent` (marked modified); null when memory runs out.
    static NullObjectCache* NullObjectCacheInParent(const String& name, VeskObject* parent);

    int GetTypeId() const override { return kTypeNullObjectCache; }
    int GetPropertyTitleId() const override;
    int GetTreeImage() const override { return 22; }
    int GetContextMenuId() const override;
    // The "NULLOBJECT" section: the name and the children, no bone settings.
    bool Save(VeskStream& stream) override;
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;
    // The bone from the origin to (0, 0, 10), a box of 10 to each side.
    void Recompute() override;

    // ---- the property panel (NullObjectPanel.cpp): the bone's "Bone" and "Position" pages
    const PropertyPageEntry* GetPropertyPages() const override;
    int GetPropertyPageCount() const override { return 2; }
    void FillPropertyPanel(int dialogId) override;
};

class NullObject : public ScriptObject {
public:
    // The object factory's form: no definition until its section names one.
    NullObject() = default;
    // A null object of `cache`, under `parent` when given (named "Shortcut to <cache>", with
    // " (n)" from 2 on when that is taken), registered with the definition when asked. Null
    // when memory runs out.
    static NullObject* NullObjectFromCache(NullObjectCache* cache, VeskObject* parent,
                                           bool registerIt);
    // Frees its display list.
    ~NullObject() override;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* address) noexcept;

    int GetTypeId() const override { return 21; }
    int GetPropertyTitleId() const override;
    int GetTreeImage() const override { return 19; }
    int GetContextMenuId() const override;
    int GetDefaultCommand() const override;
    // ---- the property panel (NullObjectPanel.cpp)
    // "Attributes" (233) with the Wireframe box, then the placed object's Translate, Scale and
    // Rotate pages; the box is the placed object's own control (ScriptObject::HandleCommand).
    const PropertyPageEntry* GetPropertyPages() const override;
    int GetPropertyPageCount() const override { return 4; }
    void InitPropertyPage(int dialogId) override;
    void FillPropertyPanel(int dialogId) override;

    // ---- drawing in the views (NullObjectDrawing.cpp)
    // The axes, and the bone when the object is current in a view showing bones, into a
    // display list of its own, which the walk runs and AfterDraw frees; nothing in a final
    // render. 0, or 1 when the driver gave no list.
    int Draw(TessellationContext& context, int drawFlag, RenderKind kind) override;
    DisplayList* GetDisplayList() const override;
    void AfterDraw() override;

    // The "NULLOBJECTSHORTCUT" section.
    bool Save(VeskStream& stream) override;
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;

private:
    DisplayList* glyphList = nullptr;
    // The definition a "ShortcutTo" named, taken at the section's end.
    String shortcutTo_;
};

// The first child of `folder` of type 34 named `name` (ignoring case); null when none.
NullObjectCache* FindNullObjectCache(const String& name, const VeskObject* folder);
