// Release of the renderer's caches when memory runs short.
#pragma once

// Trims the image cache, then purges the ray-tracing caches (PurgeRayCaches).
void ReleaseImageAndRayCaches();
