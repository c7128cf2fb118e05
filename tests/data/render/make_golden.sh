#!/usr/bin/env bash
# Makes the golden Targa files of the resolve test (overlap_plain.tga, overlap_dithered.tga)
# of the example box's visibility pass (box_depth.tga, box_patches.tga), of the traced balls
# (traced_balls.tga), of the displaced ball (traced_displaced_ball.tga) and of the shaded
# fixture scene (shaded.tga, shaded_aa.tga), of the fold scene (fold_scene.tga) and of the example
# box's interactive view drawn by
# bench/tools/draw_view (view_modeling.ppm, view_bones_lid.ppm, view_shaded_bones.ppm), of the
# example project's choreography from above with its floor grid (view_chor_floor_grid.ppm) and
# through its camera (view_chor_camera_frame.ppm), and
# of the box in an action window walking a stride (view_stride_frame1.ppm,
# view_stride_frame15.ppm)
# from the current build, and PNG copies to look at, scaled up 8 times, in a temporary folder.
# Look at them before committing new golden files. Needs netpbm.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
"$root/scripts/build" >/dev/null
VESK_RENDER_GOLDEN_DIR="$here" "$root/build/tests/vesk_render_tests" \
    --gtest_filter='ResolveGolden.*:PassWorkers.TheExampleBox*:TracedBalls.MatchTheGoldenImage:DisplacedBall.*:ShadedScene.*:FoldSceneRender.MatchesTheGoldenImage' >/dev/null
box="$root/examples/Box.mdl"
draw_view="$root/build/bench/draw_view"
"$draw_view" "$box" "$here/view_modeling.ppm" --mode modeling --size 320x240
"$draw_view" "$box" "$here/view_bones_lid.ppm" --mode bones --select Lid --size 320x240
"$draw_view" "$box" "$here/view_shaded_bones.ppm" --mode skeletal --shaded --size 320x240
"$draw_view" "$root/examples/Studio.prj" "$here/view_chor_floor_grid.ppm" --view top --grid 10 \
    --size 320x240
"$draw_view" "$root/examples/Studio.prj" "$here/view_chor_camera_frame.ppm" --view camera \
    --size 320x240
for frame in 1 15; do
    "$draw_view" "$box" "$here/view_stride_frame$frame.ppm" --action "$here/LiftStride.act" \
        --mode skeletal --view top --frame "$frame" --grid 5 --zoom 0.09 --size 320x320
done
out="$(mktemp -d)"
for name in view_modeling view_bones_lid view_shaded_bones view_chor_floor_grid view_chor_camera_frame \
    view_stride_frame1 view_stride_frame15; do
    pamscale 2 "$here/$name.ppm" | pnmtopng >"$out/$name.png"
done
for name in overlap_plain overlap_dithered box_depth box_patches traced_balls \
    traced_displaced_ball shaded shaded_aa fold_scene; do
    tgatoppm "$here/$name.tga" | pamscale 8 | pnmtopng >"$out/$name.png"
done
echo "PNG copies in $out"
