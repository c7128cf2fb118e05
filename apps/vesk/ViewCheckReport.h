// What the engine holds about what a view shows, for a check that does not share the view's
// drawing path: where the view looks from (its kind, angles, the camera it looks through, pan
// and scale), the colours its markers and overlays are drawn in, the world position of every
// control point it marks, and, for a shaded view, the final renderer's picture of the same view
// and which of those points the renderer sees. tests/support/EngineViewCheck.h reads it and
// judges the view's picture by it.
#pragma once

#include <QString>

class CVeskView;

// The report of `view` as the view is now (its document's figures evaluated for it), one fact
// per line:
//   size <width> <height>                      the client area
//   centre <x> <y>                             where the view's origin lies in the window
//   kind <kind>                                0-6 the fixed angles and the bird's eye view,
//                                              100 + i camera i, 200 + i light i
//   angles <a> <b> <c>                         the view's angles about x, z and y, in degrees
//   camera <12 numbers> <focal length> <0|1>   a camera's placement (rows of its world matrix),
//                                              its focal length and whether it is perspective
//   pan <x> <y>
//   scale <horizontal> <vertical>              window pixels per view unit
//   shaded <0|1>                               the Shaded or Shaded/Wireframe draw mode
//   marker <size>                              a marker's half-width in pixels
//   background <r> <g> <b>
//   overlay <r> <g> <b>                        a colour drawn over models: markers, wires,
//                                              bones, manipulators
//   ignore <x> <y> <width> <height>            a manipulator handle's square, which covers
//                                              markers
//   rendered <file> <r> <g> <b>                the renderer's picture and its background
//   point <x> <y> <z> <r> <g> <b> <seen>       a marked point's world position, its marker's
//                                              colour and whether the renderer finds no surface
//                                              in front of it over at least half of its
//                                              marker's square (always 1 without a rendered
//                                              picture)
//   bone <pivot x y z> <end x y z> <size> <r g b>...
//                                              a bone the view draws: its joints in the world,
//                                              the half-width of the squares on them and the
//                                              colours it may be drawn in
//   glyph <x y z> <reach> <r g b>              a placed camera's or light's glyph passes within
//                                              `reach` (world units) of the point, in that colour
// The points are those of the figures being edited; only a figure view (model, action and
// choreography windows) renders, into `renderedFile` (in the format its extension names), and
// only when shaded. An action's or a choreography's scene is posed anew from its keys at the
// view's time for the report, so that a pose kept from before an edit is not reported.
QString ViewCheckReport(CVeskView& view, const QString& renderedFile);
