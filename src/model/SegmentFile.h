// The segment files (".seg") of the older version, whose splines a model can import
// (FigureCache::ImportSegmentFile).
#pragma once

class VeskStream;

// The markers block, which the import reads past: a line, "NOMARKERS" (in any case) for none;
// otherwise six groups of (unsigned char, float) pairs, the first group's count on that line
// and every later one's in a short before it. 1 when it was read, 0 when the data ended or a
// value was missing.
int ReadSegmentMarkers(VeskStream& stream);
