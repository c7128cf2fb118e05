// Release of the renderer's caches when memory runs short.
#pragma once

// Trims the image cache, then releases the ray-tracing memory.
void PurgeRenderMemory();
// Gives back the quadrangle pool and resets the arena.
void ReleaseRayTraceMemory();
