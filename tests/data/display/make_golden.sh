#!/usr/bin/env bash
# Writes the display-list golden pictures (lines.ppm, triangles.ppm) from the test program
# that checks them. Look at each picture once after writing it.
set -euo pipefail
cd "$(dirname "$0")/../../.."
VESK_WRITE_DISPLAY_GOLDEN=1 build/tests/vesk_display_tests \
    --gtest_filter='GoldenPictures.*'
