#!/usr/bin/env bash
# Installs what Korvane needs on Debian 12, builds it, and runs it or its tests.
#   tools/build.sh run              build and start korvane
#   tools/build.sh test             build and run every test
#   tools/build.sh test --sanitize  the same with AddressSanitizer and UBSan
#   tools/build.sh build            build only
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"

mode=${1:-test}
sanitize=OFF
[ "${2:-}" = "--sanitize" ] && sanitize=ON

packages=(build-essential cmake pkg-config qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite
          libquazip1-qt6-dev libgl-dev libgtest-dev libgmock-dev googletest sqlite3 xdg-utils python3-openpyxl
          libbenchmark-dev libsqlite3-dev libpq-dev fonts-liberation
          libqt6sql6-psql postgresql-15 postgresql-contrib postgresql-common)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

build=build
[ "$sanitize" = ON ] && build=build-sanitize
# The sanitizer sees only the program's own reads; libpq and Qt are not built with it. Memory they
# free is filled, so that one of them reading it after it was freed (a connection's handle used
# after the program closed it) fails at once rather than reading what happens to remain.
[ "$sanitize" = ON ] && export ASAN_OPTIONS="${ASAN_OPTIONS:-max_free_fill_size=1048576:free_fill_byte=165}"
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE="$sanitize"
cmake --build "$build" -j "$jobs"

case "$mode" in
  run)
    # A user without a back end yet gets "korvane.mdb" in the per-user data folder as DefaultDB.
    "$build/bin/korvane_defaultdb"
    exec "$build/bin/korvane"
    ;;
  test)
    export QT_QPA_PLATFORM=offscreen
    ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300
    # The back-end suites run again on a throwaway PostgreSQL cluster, which pg_virtualenv starts and
    # removes afterwards; it sets PGHOST, PGPORT, PGUSER and PGPASSWORD. With -t the cluster lives in a
    # temporary folder even as root, so a cluster an interrupted run left behind in /etc/postgresql
    # never stops this one. The modules run
    # there are listed in tools/server-test-modules.txt; a test about the back-end file itself (header,
    # log, file copy) says so by ending its name in "OnAFileBackEnd" and runs on the file only. The
    # benchmark programs' cases on a server run there once too (bench_runs_*_Server).
    # The rule for a test's name: one that makes its own database on the server holds "Server" (pass
    # one, where the back ends are still files); one that takes the back end its run gives and asks
    # test::CurrentBackEndOnServer() (to skip on a file or check each engine its way) holds neither
    # "Server" nor "OnAFileBackEnd", as CTest names it (suite, test, printed parameter), so that pass
    # two runs it on the server; tests/support/ServerPasses.h fails a test that breaks it
    # (docs/backend-access.md).
    server_labels=$(sed -e '/^#/d' -e '/^ *$/d' tools/server-test-modules.txt | paste -sd'|')
    KORVANE_BUILD_DIR="$build" KORVANE_JOBS="$jobs" KORVANE_SERVER_LABELS="^($server_labels)\$" \
      pg_virtualenv -t -v 15 sh -c \
      'export KORVANE_TEST_PG_ADMIN="postgresql://$PGUSER@$PGHOST:$PGPORT/postgres"
       export KORVANE_BENCH_PG="$KORVANE_TEST_PG_ADMIN"
       ctest --test-dir "$KORVANE_BUILD_DIR" --output-on-failure -j "$KORVANE_JOBS" --timeout 300 -R "Server" &&
       if [ "$KORVANE_SERVER_LABELS" = "^()\$" ]; then exit 0; fi &&
       KORVANE_TEST_SERVER_BACKENDS=1 ctest --test-dir "$KORVANE_BUILD_DIR" --output-on-failure \
         -j "$KORVANE_JOBS" --timeout 300 -L "$KORVANE_SERVER_LABELS" -E "OnAFileBackEnd|Server"'
    ;;
  build)
    ;;
  *)
    echo "usage: tools/build.sh run|test|build [--sanitize]" >&2
    exit 2
    ;;
esac
