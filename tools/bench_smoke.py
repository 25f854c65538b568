#!/usr/bin/env python3
"""Runs one benchmark program once at its smallest size, to prove that it runs: every case it
registers at the smallest first argument of that case (a case without arguments as it is), one
iteration each. No timing is judged. Exits 1 when the program exits non-zero or dies, when no case
ran, or when a case reports an error (a case skipped because no server was named is no error).
With --server, only the program's cases on a server, at their smallest size, with
KORVANE_BENCH_PG naming the server (exit 77, a skip, when it names none). CTest runs it for every
benchmark program (benchmarks/CMakeLists.txt).

    tools/bench_smoke.py build/bin/bench_decal_load
    KORVANE_BENCH_PG=postgresql://... tools/bench_smoke.py --server build/bin/bench_library_load
"""

import json
import os
import re
import subprocess
import sys
import tempfile

# Name tokens Google Benchmark adds for a case's settings.
SETTING = re.compile(r'^(real_time|process_time|manual_time|min_time:.*|min_warmup_time:.*|repeats:.*|'
                     r'iterations:.*|threads:.*)$')
NUMBER = re.compile(r'^-?\d+$')
# Programs whose arguments are no sizes (bench_server_backend: 0 a file, 1 a server): every case runs.
SIZELESS = {'bench_server_backend'}
# The cases of a program that run on a server.
SERVER_CASES = {'bench_library_load': re.compile(r'^BM_Server'), 'bench_server_backend': re.compile(r'/1(/|$)'),
                'bench_ptype_write_back': re.compile(r'^BM_Server')}
SKIP = 77


def smallest_cases(names, sizeless=False):
    """The names of the cases to run: for each case and each combination of its later arguments,
    the one with the smallest first argument (every case when the arguments are no sizes)."""
    if sizeless:
        return sorted(names)
    best = {}
    for name in names:
        parts = name.split('/')
        # A BENCHMARK_CAPTURE case's label is part of its name, not an argument.
        words = [p for p in parts[1:] if not SETTING.match(p)]
        head = [parts[0]] + [w for w in words if not NUMBER.match(w)]
        numbers = [int(w) for w in words if NUMBER.match(w)]
        first = numbers[0] if numbers else 0
        key = ('/'.join(head), tuple(numbers[1:]))
        if key not in best or first < best[key][0]:
            best[key] = (first, name)
    return sorted(name for _, name in best.values())


def main():
    args = sys.argv[1:]
    server = args[:1] == ['--server']
    if server:
        args = args[1:]
    if len(args) != 1:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    program = args[0]
    name = os.path.basename(program)
    if server and name not in SERVER_CASES:
        print('%s: has no case on a server' % name)
        return 1
    if server and not os.environ.get('KORVANE_BENCH_PG'):
        print('%s: no server named (KORVANE_BENCH_PG): skipped' % name)
        return SKIP
    listed = subprocess.run([program, '--benchmark_list_tests=true'], capture_output=True, text=True)
    if listed.returncode != 0:
        print('%s: listing its cases failed (exit %d)\n%s' % (name, listed.returncode, listed.stderr))
        return 1
    cases = smallest_cases([line.strip() for line in listed.stdout.splitlines() if line.strip()], name in SIZELESS)
    if server:
        cases = [c for c in cases if SERVER_CASES[name].search(c)]
    if not cases:
        print('%s: no case registered' % name)
        return 1
    pattern = '^(%s)$' % '|'.join(re.escape(c) for c in cases)
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, 'result.json')
        run = subprocess.run([program, '--benchmark_filter=' + pattern, '--benchmark_min_time=0',
                              '--benchmark_out=' + out, '--benchmark_out_format=json'],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        sys.stdout.write(run.stdout)
        if run.returncode != 0:
            print('%s: exit %d' % (name, run.returncode))
            return 1
        try:
            with open(out, encoding='utf-8') as f:
                results = json.load(f).get('benchmarks', [])
        except (OSError, ValueError) as e:
            print('%s: no results (%s)' % (name, e))
            return 1
    errors = [(r.get('name'), r.get('error_message', '')) for r in results if r.get('error_occurred')]
    if not server:
        errors = [(case, why) for case, why in errors if not why.startswith('no server')]
    ran = {r.get('run_name', r.get('name')) for r in results}
    for case, why in errors:
        print('%s: %s failed: %s' % (name, case, why))
    if errors:
        return 1
    if not ran:
        print('%s: no case ran' % name)
        return 1
    print('%s: %d cases ran' % (name, len(ran)))
    return 0


if __name__ == '__main__':
    sys.exit(main())
