#!/usr/bin/env bash
# Takes offscreen pictures of the program's windows in the program's font, one PNG a window (and
# "<window>-filled.png" of the windows the geometry test fills with real content), to
# look at every caption and control as a user sees them.
#   tools/screenshots.sh FOLDER                  every window
#   tools/screenshots.sh FOLDER frmVariantManager frmProjectBrowser ...   only these
# Builds the shell's test program in ./build when it is missing (BUILD_DIR overrides the folder).
set -euo pipefail

if [ $# -lt 1 ]; then
    echo "usage: $0 FOLDER [WINDOW...]" >&2
    exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$here/build}
folder=$(mkdir -p "$1" && cd "$1" && pwd)
shift
windows=$(IFS=,; echo "$*")

if [ ! -x "$build/bin/test_shell" ]; then
    cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Debug >/dev/null
    cmake --build "$build" -j2 --target test_shell
fi
KORVANE_SCREENSHOTS_DIR="$folder" KORVANE_SCREENSHOTS_WINDOWS="$windows" QT_QPA_PLATFORM=offscreen \
    "$build/bin/test_shell" --gtest_filter='ViewGeometry.Screenshots:ViewGeometry.WindowsFilledWithRealContent*' --gtest_brief=1
ls "$folder"/*.png
