// A macro and a braced constant naming numbers of the range once each.
#pragma once

#define ID_SURFACE_EXPORT 32906
constexpr int kCommandSurfaceImport{32948};
