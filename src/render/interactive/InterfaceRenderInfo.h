// The render contexts of the interactive views: every one answers the render-quality options
// from the one set of interactive render options, so a change through one view reaches all.
#pragma once

#include "render/RenderInfo.h"
#include "render/interactive/FigureDrawCache.h"
#include "render/interactive/SceneBoxCache.h"

class PreviewSink;

class InterfaceRenderInfo : public RenderInfo {
public:
    // Starts in the front view.
    InterfaceRenderInfo();

    bool ShowReflections() const override;
    bool ShowShadows() const override;
    bool IsFlatShaded() const override;
    bool IsDithered() const override;
    bool IsAntiAliased() const override;
    // For every interactive view at once.
    void SetAntiAliasOn() override;
    void SetAntiAliasOff() override;
    int GetBlurType() const override;
    int GetStrobePasses() const override;

    // The placed models this view drew last, kept to be replayed where nothing changed.
    FigureDrawCache keptFigures;
    // The scene's box for the depth range, kept while nothing it is found from changes.
    SceneBoxCache sceneBox;
};

// The model view's context: it starts in modeling mode, answers the grid, normals and markers
// from the model views' shared preferences (render/interactive/ModelViewPreferences.h), so
// switching the grid in one model view switches it in all, and its render root is the model of
// the scene's top object.
class ModelRenderInfo : public InterfaceRenderInfo {
public:
    ModelRenderInfo();
    float GetGridSpacing() const override;
    bool ShowNormals() const override;
    bool IsGridOn() const override;
    void SetGridOn() override;
    void SetGridOff() override;
    bool ShowMarkers() const override;
    std::int16_t GetDocumentKind() const override { return kDocumentModel; }
    VeskObject* GetRenderRoot() const override;
};

// The action view's context: it starts in skeletal mode, answers the grid, its spacing and the
// markers from the action views' shared preferences (animation/ActionViewPreferences.h), and its
// render root is the cache of the top object's current action.
class ActionRenderInfo : public InterfaceRenderInfo {
public:
    ActionRenderInfo();
    float GetGridSpacing() const override;
    bool IsGridOn() const override;
    void SetGridOn() override;
    void SetGridOff() override;
    bool ShowMarkers() const override;
    std::int16_t GetDocumentKind() const override { return kDocumentAction; }
    VeskObject* GetRenderRoot() const override;
};

// The choreography view's context: it answers the grid and its spacing from the choreography
// views' shared preferences (render/interactive/ChorViewPreferences.h), and its render root is
// the scene.
class ChorRenderInfo : public InterfaceRenderInfo {
public:
    float GetGridSpacing() const override;
    bool IsGridOn() const override;
    void SetGridOn() override;
    void SetGridOff() override;
    std::int16_t GetDocumentKind() const override { return kDocumentChoreography; }
    VeskObject* GetRenderRoot() const override;
};

class MaterialRenderInfo : public InterfaceRenderInfo {
public:
    std::int16_t GetDocumentKind() const override { return kDocumentMaterial; }
};

// Quick previews: the document kind is its maker's; shadows only for a choreography.
class BoundQualityRenderInfo : public InterfaceRenderInfo {
public:
    explicit BoundQualityRenderInfo(std::int16_t kind) : documentKind(kind) {}
    std::int16_t GetDocumentKind() const override { return documentKind; }
    bool ShowShadows() const override;

    // The window pixel (centre x + x, centre y - y) in `color`: blue, green, red from 0 to 255,
    // each truncated into 0..255. Nothing without a window.
    void SetWindowPixel(const Vec3& color, int x, int y) const;
    // The `size` x `size` block whose top-left window pixel is (centre x + x, centre y - y).
    void FillWindowBlock(int x, int y, int size, const Vec3& color) const;

    std::int16_t documentKind;
    // Receives the progressive preview; not owned.
    PreviewSink* previewWindow = nullptr;
};

// Thumbnails: always on white.
class IconRenderInfo : public BoundQualityRenderInfo {
public:
    using BoundQualityRenderInfo::BoundQualityRenderInfo;
    ColorBytes GetBackgroundColor() const override { return {255, 255, 255, 0}; }
};

// The channel editor's context; it draws no render-quality options of its own. Its scales and
// pan are the graph's mapping: the horizontal scale in pixels per frame, the vertical one (aspect
// times it) in pixels per value unit, panX frames and panY value units (ChannelViewPrefs.cpp).
class ChannelRenderInfo : public RenderInfo {
public:
    // View mode 6; 10 pixels per frame, aspect 0.2, so 2 pixels per value unit.
    ChannelRenderInfo();
    std::int16_t GetDocumentKind() const override { return kDocumentChannel; }
    // The one channel grid setting, for every channel view at once.
    bool IsGridOn() const override;
    void SetGridOn() override;
    void SetGridOff() override;
};
