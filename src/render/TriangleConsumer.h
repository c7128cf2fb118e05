// Where the micro-triangles of the shading and shadow passes go: the pass installs its
// consumer in the tessellation context.
#pragma once

class ShadeContext;
class TessellationContext;

class TriangleConsumer {
public:
    virtual ~TriangleConsumer() = default;
    // Non-zero to go on; 0 ends the leaf that made the triangle.
    virtual int ConsumeTriangle(TessellationContext& context, ShadeContext& triangle) = 0;
};
