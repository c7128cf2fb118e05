// The render context of rendering a frame range to files: every setting of the output, the
// options it answers the renderer from them, the viewpoint taken over from a view, the profile
// section that keeps the settings between runs, and the frame loop.
#pragma once

#include "foundation/String.h"
#include "render/RenderInfo.h"

#include <atomic>
#include <cstdint>

class RenderFilePanel;

// Bits of RenderFileInfo::renderOptions.
enum RenderFileOption : std::uint32_t {
    kRenderFileReflections = 0x001,
    kRenderFileShadows = 0x002,
    kRenderFileFlatShaded = 0x004,
    kRenderFileDither = 0x008,
    kRenderFileAntiAlias = 0x010,
    kRenderFileGrid = 0x020,
    kRenderFileAlphaBuffer = 0x040,
    kRenderFileBones = 0x100,
    kRenderFileControlPoints = 0x200,
    // The last render to files ran to its end or was stopped; clear after a failure.
    kRenderFileSucceeded = 0x400,
};

// What fileFormat selects.
enum RenderFileFormat : std::int32_t {
    kRenderFileTarga = 0,
    kRenderFileAvi = 1,
    // Chosen by the extension "MOV": rendered and shown, never written.
    kRenderFileMov = 2,
};

// The ranges the Output page lets the user enter; values read from the profile are held to
// them, so that no stored value can stall the frame loop or size a buffer beyond reason.
constexpr int kRenderFileMaxSize = 32767;
constexpr float kRenderFileMinAspect = 0.01f;
constexpr float kRenderFileMaxAspect = 1000.0f;
constexpr int kRenderFileMaxFrame = 32768;
constexpr int kRenderFileMaxFps = 300;

class RenderFileInfo : public RenderInfo {
public:
    // Reads the settings from the profile into this context and into `panel`, which must
    // outlive the context (its destructor writes the panel's settings back).
    explicit RenderFileInfo(RenderFilePanel& panel);
    // Writes the whole section back, whether or not anything was rendered.
    ~RenderFileInfo() override;

    // The section "Render To File": read, with every value held to the Output page's ranges,
    // and written back.
    void LoadRenderFileSettings();
    void SaveRenderFileSettings() const;
    // The draw flags of the panel's quality preset.
    void ApplyQualityPreset();

    // Takes over what a render needs of the view the panel was opened from, through that view's
    // render context and the time it shows.
    void CopySourceView(const RenderInfo& source, float viewTime);

    // Renders the range to files as the render panel's worker does, and as the command-line
    // renderer does on its own thread: makes the render buffer at the output size, takes over
    // the source view's viewpoint, renders the range writing every frame, and keeps the answer
    // in kRenderFileSucceeded. 0, with nothing rendered, when the buffer cannot be made.
    // The caller clears the abort bit before, so that a stop asked for meanwhile is kept.
    int RenderToFiles(const RenderInfo& source, float viewTime);
    // RenderToFiles in its two halves, for a panel whose worker must not read the view: the
    // buffer and the viewpoint taken where the view lives (false, nothing rendered, when the
    // buffer cannot be made), then the range rendered on the worker.
    bool PrepareRenderToFiles(const RenderInfo& source, float viewTime);
    int RenderPreparedFrames();

    // Renders the range, one frame after another, showing each in the panel's image window
    // and, with `writeFiles`, writing numbered Targa files or one AVI movie. 1 when the range
    // was rendered to its end or stopped by the abort bit, 0 after a failure (reported).
    int RenderFrames(int writeFiles, int redrawWindow);

    bool HasOption(std::uint32_t bits) const { return (Options() & bits) != 0; }
    std::uint32_t Options() const { return renderOptions.load(std::memory_order_acquire); }
    void SetOptions(std::uint32_t bits, bool on);

    float GetGridSpacing() const override { return gridSpacing; }
    bool ShowNormals() const override { return false; }
    bool IsGridOn() const override { return HasOption(kRenderFileGrid); }
    void SetGridOn() override { SetOptions(kRenderFileGrid, true); }
    void SetGridOff() override { SetOptions(kRenderFileGrid, false); }
    bool ShowReflections() const override { return HasOption(kRenderFileReflections); }
    bool ShowShadows() const override { return HasOption(kRenderFileShadows); }
    bool IsFlatShaded() const override { return HasOption(kRenderFileFlatShaded); }
    bool IsDithered() const override { return HasOption(kRenderFileDither); }
    bool IsAntiAliased() const override { return HasOption(kRenderFileAntiAlias); }
    void SetAntiAliasOn() override { SetOptions(kRenderFileAntiAlias, true); }
    void SetAntiAliasOff() override { SetOptions(kRenderFileAntiAlias, false); }
    bool ShowBones() const override { return HasOption(kRenderFileBones); }
    bool ShowControlPoints() const override { return HasOption(kRenderFileControlPoints); }
    bool ShowMarkers() const override { return false; }
    int GetBlurType() const override { return blurType; }
    int GetStrobePasses() const override { return strobePasses; }
    std::int16_t GetDocumentKind() const override { return documentKind; }
    // Black for a final render with the alpha buffer; else the camera's background, or the
    // scheme's without a camera.
    ColorBytes GetBackgroundColor() const override;
    bool IsShadowPass() const override { return false; }
    bool IsPolygonOutput() const override { return false; }
    VeskObject* GetRenderRoot() const override { return nullptr; }
    // Every quality writes what the camera sees, the same from the panel and from the
    // command line, whatever the view it was opened from shows of the editor.
    bool IsCameraPicture() const override { return true; }

    RenderFilePanel* panel; // not owned
    // 0 none, 1 odd, 2 even: kept and edited; no render reads it.
    std::int32_t fieldType = 0;
    std::int32_t fileFormat = 0;
    // 0 none, 1 streak, 2 strobe (kept and edited; renders as none).
    std::int32_t blurType = 0;
    // 0 nine, 1 sixteen, 2 twenty-five passes: kept and edited; no render reads it.
    std::int32_t strobePasses = 0;
    float gridSpacing = 0;
    std::int16_t documentKind = 0;
    // Wider than the 16 bits the settings once had, which the last frame, 32768, overflowed.
    std::int32_t startFrame = 0;
    std::int32_t endFrame = 0;
    std::int32_t stepFrame = 0;
    std::int16_t framesPerSecond = 0;
    float gammaCorrection = 0;
    // Targa output: the base of the numbered names; AVI: the movie.
    String fileName;
    // RenderFileOption bits. The worker stores the success bit while the user-interface thread
    // may read the others.
    std::atomic<std::uint32_t> renderOptions{0};
};
