// How a view draws what it shows, for a check that does not share the view's drawing path and
// takes where the view looks from and where its points lie from elsewhere (the test's own
// choices and the saved file): the colours of its markers and overlays, its draw mode, the
// handles that cover markers, and, for a shaded view, the final renderer's picture of the same
// view and which points the renderer finds hidden. tests/support/EngineViewCheck.h reads it and
// judges the view's picture by it.
#pragma once

#include <QString>

class CVeskView;

// The report of `view` as the view is now, one fact per line; reading it changes nothing the
// views show or the documents hold:
//   size <width> <height>                      the client area
//   shaded <0|1>                               the Shaded or Shaded/Wireframe draw mode
//   marker <size>                              a marker's half-width in pixels
//   background <r> <g> <b>
//   pointcolour <r> <g> <b>                    a colour a point's marker takes
//   overlay <r> <g> <b>                        a colour drawn over models: markers, wires,
//                                              bones, manipulators
//   ignore <x> <y> <width> <height>            a manipulator handle's square, which covers
//                                              markers
//   rendered <file> <r> <g> <b>                the renderer's picture and its background
//   point <number> <x> <y> <z> <r> <g> <b> <seen>
//                                              a marked point, where the view poses it in the
//                                              world, its marker's colour and whether the
//                                              renderer finds no surface in front of it over at
//                                              least half of its marker's square (always 1
//                                              without a rendered picture)
//   bone <pivot x y z> <end x y z> <size> <r g b>...
//                                              a bone the view draws, as the view poses it: its
//                                              joints in the world, the half-width of the
//                                              squares on them and the colours it may be drawn
//                                              in
//   glyph <x y z> <reach> <r g b>              a placed camera's or light's glyph passes within
//                                              `reach` (world units) of the point, in that colour
// The points are those of the figures being edited; only a figure view (model, action and
// choreography windows) renders, into `renderedFile` (in the format its extension names), and
// only when shaded.
QString ViewCheckReport(CVeskView& view, const QString& renderedFile);
