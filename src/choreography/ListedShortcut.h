// What placed cameras and lights share: a shortcut to a definition in the Objects folder, listed
// in its scene and drawn as a glyph of its own. Its section holds the shortcut's opening lines,
// "Shaded", the kind's own lines and the children; its channels carry the kind's settings after
// the skeletal items.
#pragma once

#include "choreography/ScriptObject.h"

#include <cstdint>

class PropertyDialogHost;

class ListedShortcut : public ScriptObject {
public:
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* address) noexcept;

    int GetDefaultCommand() const override;
    // The kind's section; a shortcut inside another object's bones writes nothing.
    bool Save(VeskStream& stream) override;
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;
    // A chor channel of the kind in the current choreography action, or a skeletal channel of
    // the kind in the current action's definition; null when it cannot be made.
    SkeletalChannel* CreateChannel(bool inChoreography) override;
    // The pose, then the definition's settings with the keyed items of the channel over them,
    // then what the kind works out from them.
    void EvaluateChannels() override;

    // ---- the property panel (ListedShortcutPanel.cpp)
    // "Attributes", then the placed object's Translate, Scale and Rotate pages.
    int GetPropertyPageCount() const override { return 4; }
    // The Attributes page shows the definition's name, the Wireframe and Shaded boxes and the
    // kind's own controls; the other pages are the placed object's.
    void InitPropertyPage(int dialogId) override;
    void FillPropertyPanel(int dialogId) override;

    // The scene whose list holds the shortcut, or null.
    Chor* listedIn = nullptr;

protected:
    // Takes `definitionCache` as its definition and goes under `parent` when given: at the head
    // of its scene's list of the kind, named "Shortcut to <definition>", with " (n)" from 2 on
    // when that is taken, and into the project tree (`select`: selected there). Registered with
    // the definition when asked.
    void Place(ObjectCache* definitionCache, VeskObject* parent, bool select, bool registerIt);
    // Joins the scene's list of the kind.
    virtual void JoinList(Chor& scene) = 0;

    // A new channel named `name` inserted by name under `owner`; null when memory runs out.
    using ChannelMaker = SkeletalChannel* (*)(const String& name, VeskObject* owner,
                                              const Vec3& boneDirection,
                                              const Vec3& boneRollDirection,
                                              const Vec3& parentDirection,
                                              const Vec3& parentRollDirection);
    // A kind's channel maker, `make`, as a ChannelMaker.
    template <auto make>
    static SkeletalChannel* MakeChannel(const String& name, VeskObject* owner,
                                        const Vec3& boneDirection, const Vec3& boneRollDirection,
                                        const Vec3& parentDirection,
                                        const Vec3& parentRollDirection) {
        return make(name, owner, boneDirection, boneRollDirection, parentDirection,
                    parentRollDirection);
    }
    // A kind's definition finder, `find`, as the finder of a Kind.
    template <auto find>
    static ObjectCache* FindDefinition(const String& name, const VeskObject* folder) {
        return find(name, folder);
    }

    // What differs between the kinds.
    struct Kind {
        std::int32_t header;
        std::int32_t endHeader;
        // The definition of the kind named `name` in `folder`; null when none.
        ObjectCache* (*findDefinition)(const String& name, const VeskObject* folder);
        ChannelMaker makeChorChannel;
        ChannelMaker makeSkeletalChannel;
        // The channel items of the kind's settings, first to last.
        int firstItem;
        int lastItem;
    };
    virtual const Kind& GetKind() const = 0;
    // The definition's settings, when there is a definition.
    virtual void TakeDefinitionValues() = 0;
    // `value`, keyed for `item` at the current frame, over the definition's.
    virtual void TakeKeyedValue(int item, float value) = 0;
    // What follows from the settings once they are all in.
    virtual void DeriveValues() = 0;
    // The kind's own controls of the Attributes page.
    virtual void InitAttributesPage(PropertyDialogHost& panel) = 0;
    virtual void FillAttributesPage(PropertyDialogHost& panel) = 0;
    // The kind's lines after "Shaded"; none unless it has any.
    virtual void SaveOwnLines(VeskStream& /*stream*/) {}
    // Takes one of the kind's own lines; false for any other id.
    virtual bool ParseOwnLine(VeskStream& /*values*/, std::int32_t /*id*/) { return false; }

    // Each kind's Draw puts its glyph here, a display list of its own, which the walk runs and
    // AfterDraw frees; nothing in a final render or a shadow pass. Draw answers 0, or 1 when the
    // driver gave no list.
    DisplayList* glyphList = nullptr;

private:
    // The definition a "ShortcutTo" named, taken at the section's end.
    String shortcutTo_;
};
