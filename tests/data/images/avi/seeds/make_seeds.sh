#!/usr/bin/env bash
# Writes the fuzzing seeds of the movie reader with Debian's ffmpeg: three 16 x 16 frames of the
# test pattern in an AVI file per codec that the program's writer offers
# (but the RPZA encoder, which corrupts its heap on these frames).
set -euo pipefail
cd "$(dirname "$0")"
for codec in mjpeg mpeg4 libx264 ffv1 huffyuv png zmbv utvideo cinepak msvideo1; do
    ffmpeg -v error -y -f lavfi -i testsrc=size=16x16:rate=5 -frames:v 3 -g 2 -c:v "$codec" \
        "$codec.avi"
done
