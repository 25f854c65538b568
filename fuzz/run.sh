#!/bin/sh
# Runs one fuzz target over its corpus for a while; what it finds goes to
# <build dir>/fuzz/artifacts/<target>/, its log to <build dir>/fuzz/logs/<target>.log.
#   fuzz/run.sh <build dir> <target without "fuzz_"> [seconds (600)] [more libFuzzer options]
set -eu

build=${1:?usage: fuzz/run.sh <build dir> <target> [seconds] [libFuzzer options]}
target=${2:?usage: fuzz/run.sh <build dir> <target> [seconds] [libFuzzer options]}
seconds=${3:-600}
shift 2
[ $# -gt 0 ] && shift
dir=$build/fuzz
mkdir -p "$dir/corpus/$target" "$dir/artifacts/$target" "$dir/logs"
export QT_QPA_PLATFORM=offscreen
# The targets that take a path write each input to a scratch file: in memory where there is room.
[ -n "${TMPDIR:-}" ] || { [ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm; } || true
# Qt keeps caches for the life of the program; leaks are looked for within each input.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The words of the target's input: the workbook's XML names, the Aton names or those of PADS files.
here=$(cd "$(dirname "$0")" && pwd)
case $target in
workbook_* | conversion_sheet) dict=$here/workbook.dict ;;
broker_answer | aton_library) dict=$here/aton.dict ;;
*) dict=$here/pads.dict ;;
esac
# Every edit of a design indexes it again: the large real exports are fuzzed by their first part.
case $target in
logic_design | layout_board | logic_eco | layout_import) max_len=24576 ;;
*) max_len=131072 ;;
esac
exec "$dir/fuzz_$target" "$dir/corpus/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
    -max_len=$max_len -print_final_stats=1 -artifact_prefix="$dir/artifacts/$target/" \
    -dict="$dict" "$@" \
    > "$dir/logs/$target.log" 2>&1
