// The polygon output's export walk and the DXF file it writes.
#include "render/output/PolyRenderInfo.h"

#include "foundation/FileStream.h"
#include "foundation/NumberText.h"
#include "model/FigureCache.h"
#include "render/TessellationContext.h"

#include <memory>
#include <string>

namespace {

// Walks a model's patches through the tessellator and writes the resulting quadrangles as DXF
// text, each group code and each value on its own line. ExportModel opens the file and hands it to
// ExportToStream, which puts BeginPolygons and EndPolygons around the patch loop. In between,
// AddQuad writes to the stream held in outputStream, so that member must be set before a patch is
// subdivided.
void WriteLine(VeskStream& stream, const std::string& text) {
    stream.Write(text.data(), text.size());
    stream.Write("\r\n", 2);
}

void WriteCoordinate(VeskStream& stream, int code, float value) {
    char text[kFloatTextSize];
    FormatFloatG(value, text, sizeof text);
    WriteLine(stream, std::to_string(code));
    WriteLine(stream, text);
}

} // namespace

PolyRenderInfo::PolyRenderInfo() {
    clipLeft = clipTop = -32000;
    clipRight = clipBottom = 32000;
}

PolyRenderInfo::~PolyRenderInfo() {
    delete outputStream;
}

int PolyRenderInfo::ExportToStream(VeskStream* stream, FigureCache& model) {
    outputStream = stream;
    int result = 0;
    {
        TessellationContext tessellation(*this);
        if (BeginPolygons(*stream)) {
            result = 1;
            for (std::int32_t i = 0; i < model.patches.count; ++i) {
                tessellation.currentPatch = model.GetPatch(i);
                tessellation.patchNumber = static_cast<std::uint32_t>(i);
                // A non-zero answer ends the walk, and the cleared result also keeps EndPolygons
                // from closing the section.
                if (tessellation.SubdividePatch() != 0) {
                    result = 0;
                    break;
                }
            }
            if (result)
                EndPolygons(*stream);
        }
    }
    // The writing helpers ignore the outcome of each write, so a stream that failed along the way
    // turns a completed walk into 0 here.
    if (stream->IsFailed())
        result = 0;
    return result;
}

int PolyRenderInfo::ExportModel(const String& path, FigureCache& model) {
    auto* file = new FileStream;
    String name = path;
    if (!file->Open(name, 0)) {
        delete file;
        return 0;
    }
    int result = ExportToStream(file, model);
    if (result) {
        file->Close();
        // The state is asked for again after Close, so that an error met while closing also counts
        // as a failure.
        result = file->IsFailed() ? 0 : 1;
    } else {
        file->Discard();
    }
    delete file;
    // The destructor deletes whatever outputStream holds, so a pointer left here would be deleted
    // a second time.
    outputStream = nullptr;
    return result;
}

DXFRenderInfo::DXFRenderInfo() {
    SetScale(1.0f);
    panX = panY = 0;
    worldToView = IdentityMatrix();
    viewToWorld = IdentityMatrix();
}

int DXFRenderInfo::BeginPolygons(VeskStream& stream) {
    for (const char* line : {"0", "SECTION", "2", "ENTITIES"})
        WriteLine(stream, line);
    return 1;
}

int DXFRenderInfo::AddQuad(const Vec3& c0, const Vec3& c1, const Vec3& c2, const Vec3& c3) {
    if (!outputStream)
        return 0;
    VeskStream& stream = *outputStream;
    for (const char* line : {"0", "3DFACE", "8", "2"})
        WriteLine(stream, line);
    const Vec3* corners[4] = {&c0, &c1, &c2, &c3};
    for (int k = 0; k < 4; ++k) {
        // The corner's index is added to the codes 10, 20 and 30: the third corner, k = 2, is
        // written under 12, 22 and 32.
        WriteCoordinate(stream, 10 + k, corners[k]->x);
        WriteCoordinate(stream, 20 + k, -corners[k]->y);
        WriteCoordinate(stream, 30 + k, corners[k]->z);
    }
    return 1;
}

void DXFRenderInfo::EndPolygons(VeskStream& stream) {
    for (const char* line : {"0", "ENDSEC", "0", "EOF"})
        WriteLine(stream, line);
    stream.Write("255", 3);
}
