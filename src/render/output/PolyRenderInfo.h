// Render contexts of the polygon output: the tessellator hands every micro-quadrangle to the
// context instead of shading it. The DXF context writes each as a 3DFACE entity.
#pragma once

#include "foundation/String.h"
#include "render/RenderInfo.h"

class FigureCache;
class VeskStream;

class PolyRenderInfo : public RenderInfo {
public:
    // The clip rectangle spans -32000 to 32000 both ways.
    PolyRenderInfo();
    // Deletes the output stream when one is left.
    ~PolyRenderInfo() override;

    std::int16_t GetDocumentKind() const override { return kDocumentShadowOrPolygons; }
    bool IsPolygonOutput() const override { return true; }

    // Begin answers non-zero to go on. AddQuad gets the corners in order around the
    // quadrangle, as screen points (x, y, depth); 0 stops the leaf.
    virtual int BeginPolygons(VeskStream& stream) = 0;
    virtual int AddQuad(const Vec3& c0, const Vec3& c1, const Vec3& c2, const Vec3& c3) = 0;
    virtual void EndPolygons(VeskStream& stream) = 0;

    // Writes the model's patches, in index order, through the polygon output into `stream`
    // (owned while the export runs, deleted at its end). 1 when every patch was written and the
    // stream took every byte; 0 otherwise.
    int ExportToStream(VeskStream* stream, FigureCache& model);
    // The same into the file `path`, written beside it and put in its place only when all was
    // written: a failure leaves an existing file as it was and no new one.
    int ExportModel(const String& path, FigureCache& model);

    VeskStream* outputStream = nullptr;
};

class DXFRenderInfo : public PolyRenderInfo {
public:
    // A parallel view at scale 1, no pan, identity view matrices: a model point (x, y, z)
    // reaches the output as the screen point (x, -y, z).
    DXFRenderInfo();

    int BeginPolygons(VeskStream& stream) override;
    // One 3DFACE on layer "2" with the model's own coordinates (y negated back); 0 without an
    // output stream.
    int AddQuad(const Vec3& c0, const Vec3& c1, const Vec3& c2, const Vec3& c3) override;
    void EndPolygons(VeskStream& stream) override;
};
