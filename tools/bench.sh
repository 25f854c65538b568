#!/usr/bin/env bash
# Builds the Release benchmarks and runs every benchmark program once, then prints one table: each
# case at 1x and 10x beside its control, the growth time(10x) / time(1x) of both, and the case
# against its control (the library load's rate against the plain inserts of the same rows, a
# search's time against its hand-written statement). Exits non-zero when a case is past its goal
# or a program fails:
#   - every case measured at 1x and 10x: time(10x) / time(1x) <= 20
#   - the library load: >= 0.9x the rate of the plain inserts, at both sizes
#     (on a server, when KORVANE_BENCH_PG names one: >= 0.5x the server's plain inserts, into a new
#     back end and into one copied from a file)
#   - the part browser's selective searches: <= 2x their hand-written statement and <= 50 ms
#   - on a server: the first load of a back end copied from a file, and its reload replacing every
#     part type, within 3x the same load into a file; a member's load through a relay that adds
#     5 ms to each round trip within 1.5x the same load direct, of the usual part types and of small
#     ones (11 to 15 rows each, where the load's fixed round trips weigh most), and a member's
#     write-back of 3,000 part types into PADS through that relay within 1.5x the same direct
#
#   tools/bench.sh                     build (build-rel) and run everything
#   tools/bench.sh --no-build          run what build-rel/bin holds
#   tools/bench.sh --only REGEX        only the programs whose name matches (bench_library_load|...)
#   tools/bench.sh --server            the server cases too, on a throwaway PostgreSQL 15 cluster
#   tools/bench.sh --report FILE       the table of an earlier run's folder of JSON results (no run)
#
# The results (one JSON file and one log per program) stay in build-rel/bench-results/. Times are
# the process's CPU time (wall time for cases measured in it, such as the server's): on a busy
# shared machine compare the ratios of one run, not its absolute figures.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"

build=build-rel
do_build=1
only=''
server=0
report=''
while [ $# -gt 0 ]; do
  case "$1" in
    --no-build) do_build=0 ;;
    --only) only=${2:?--only needs a pattern}; shift ;;
    --server) server=1 ;;
    --report) report=${2:?--report needs a folder}; shift ;;
    --build-dir) build=${2:?--build-dir needs a folder}; shift ;;
    -h|--help) sed -n '2,26p' "$0"; exit 0 ;;
    *) echo "bench.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
  shift
done

results="$build/bench-results"

if [ -z "$report" ]; then
  if [ "$server" = 1 ] && [ -z "${KORVANE_BENCH_PG:-}" ]; then
    # Once more inside a throwaway cluster, which sets PGUSER, PGHOST and PGPORT.
    args=(--build-dir "$build")
    [ "$do_build" = 0 ] && args+=(--no-build)
    [ -n "$only" ] && args+=(--only "$only")
    exec pg_virtualenv -t -v 15 sh -c 'KORVANE_BENCH_PG="postgresql://$PGUSER@$PGHOST:$PGPORT/postgres" exec "$0" "$@"' \
      "$0" "${args[@]}"
  fi

  if [ "$do_build" = 1 ]; then
    launcher=()
    if command -v ccache >/dev/null 2>&1; then
      launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    fi
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
    mapfile -t targets < <(cmake --build "$build" --target help | sed -n 's/^\.\.\. \(bench_[A-Za-z0-9_]*\).*/\1/p' | grep -v "_autogen$" | sort -u)
    if [ ${#targets[@]} -eq 0 ]; then
      echo "bench.sh: no benchmark target (is Google Benchmark installed?)" >&2
      exit 1
    fi
    cmake --build "$build" -j "${KORVANE_JOBS:-3}" --target "${targets[@]}"
  fi

  programs=()
  for p in "$build"/bin/bench_*; do
    [ -x "$p" ] || continue
    name=$(basename "$p")
    [ -n "$only" ] && ! [[ "$name" =~ $only ]] && continue
    programs+=("$p")
  done
  if [ ${#programs[@]} -eq 0 ]; then
    echo "bench.sh: no benchmark program in $build/bin" >&2
    exit 1
  fi

  rm -rf "$results"
  mkdir -p "$results"
  failed_programs=()
  for p in "${programs[@]}"; do
    name=$(basename "$p")
    echo "bench.sh: running $name" >&2
    if ! "$p" --benchmark_out="$results/$name.json" --benchmark_out_format=json >"$results/$name.log" 2>&1; then
      failed_programs+=("$name")
      echo "bench.sh: $name failed (log: $results/$name.log)" >&2
    fi
  done
  printf '%s\n' "${failed_programs[@]}" >"$results/failed-programs.txt"
  report=$results
fi

exec python3 "$here/tools/bench_table.py" "$report"
