#!/usr/bin/env python3
"""The table of a tools/bench.sh run: reads the Google Benchmark JSON files of one folder (one per
program), sets each case beside its control at 1x and 10x, checks the goals (tools/bench.sh names
them) and exits 1 when a case is past its goal or a program failed, else 0."""

import json
import math
import os
import re
import sys

# Name tokens Google Benchmark adds for a case's settings; they are no part of the case.
SETTING = re.compile(r'^(real_time|process_time|manual_time|min_time:.*|min_warmup_time:.*|repeats:.*|'
                     r'iterations:.*|threads:.*)$')
NUMBER = re.compile(r'^-?\d+$')
CONTROL = re.compile(r'(^BM_Control|_Control$|Control$|_Baseline$|_LikeOnly$|BaselinePlainInserts$)')

# Cases whose control the naming does not tell (program -> case -> control case).
CONTROLS = {
    'bench_design_readers': {
        'BM_LogicParts': 'BM_Control_ReadLines/logic',
        'BM_LayoutAsciiParts': 'BM_Control_ReadLines/layout',
        'BM_LayoutPartAttrs': 'BM_Control_ReadLines/layout',
        'BM_LayoutDecalAttrs': 'BM_Control_ReadLines/layout',
    },
    'bench_aton_library': {
        'BM_ReadLibraryAnswer': 'BM_Control_PlainParse',
        'BM_RequestListBlocks': 'BM_Control_PlainRead',
    },
    'bench_decal_load': {
        'BM_DecalLoadIntoFreshBackend': 'BM_Control_PlainInserts',
        'BM_DecalReloadReplacingEveryDecal': 'BM_Control_PlainInserts',
        'BM_DecalHeaderReloadReplacingEveryDecal': 'BM_Control_PlainInserts',
    },
    'bench_library_load': {
        'BM_LoadIntoFreshBackend': 'BM_BaselinePlainInserts',
        'BM_ReloadReplacingEveryPartType': 'BM_BaselinePlainInserts',
        'BM_ReloadUnchanged': 'BM_BaselinePlainInserts',
        'BM_ServerLoadIntoFreshBackend': 'BM_ServerBaselinePlainInserts',
        'BM_ServerLoadIntoCopiedBackend': 'BM_ServerBaselinePlainInserts',
        'BM_ServerReloadReplacingEveryPartType': 'BM_ServerBaselinePlainInserts',
        'BM_ServerLoadThroughDelayingRelay': 'BM_ServerLoadDirect',
        'BM_ServerLoadThroughDelayingRelaySmallPartTypes': 'BM_ServerLoadDirectSmallPartTypes',
    },
}

GROWTH_LIMIT = 20.0
# (program, case, control): the load's rate against the plain inserts, at every size both ran.
RATE_GOALS = [
    ('bench_library_load', 'BM_LoadIntoFreshBackend', 'BM_BaselinePlainInserts', 0.9),
    ('bench_library_load', 'BM_ServerLoadIntoFreshBackend', 'BM_ServerBaselinePlainInserts', 0.5),
    ('bench_library_load', 'BM_ServerLoadIntoCopiedBackend', 'BM_ServerBaselinePlainInserts', 0.5),
]
# (program, case, other case, times the other at most): a case's time against another's at every size
# both ran. The load on a server against the same load into a file, the first load (copied back end)
# and the reload replacing every part type (the Update) alike; a member 5 ms of round trip away
# against the same load on the direct path.
VERSUS_GOALS = [
    ('bench_library_load', 'BM_ServerLoadIntoCopiedBackend', 'BM_LoadIntoFreshBackend', 3.0),
    ('bench_library_load', 'BM_ServerReloadReplacingEveryPartType', 'BM_ReloadReplacingEveryPartType', 3.0),
    ('bench_library_load', 'BM_ServerLoadThroughDelayingRelay', 'BM_ServerLoadDirect', 1.5),
    ('bench_library_load', 'BM_ServerLoadThroughDelayingRelaySmallPartTypes', 'BM_ServerLoadDirectSmallPartTypes', 1.5),
    ('bench_ptype_write_back', 'BM_ServerWriteBackThroughDelayingRelay', 'BM_ServerWriteBackDirect', 1.5),
]
# (program, case, times its control at most, milliseconds at most or None)
TIME_GOALS = [
    ('bench_part_browser_search', 'BM_Res10kTol5Crosstab', 2.0, 50.0),
    ('bench_part_browser_search', 'BM_Res10kTol5CrosstabVolumes', 2.0, 50.0),
    ('bench_part_browser_search', 'BM_Cap100nTol10DefaultColumns', 2.0, 50.0),
]

TO_MS = {'ns': 1e-6, 'us': 1e-3, 'ms': 1.0, 's': 1e3}


class Run:
    def __init__(self, entry):
        tokens = entry.get('run_name', entry['name']).split('/')
        self.wall = 'real_time' in tokens
        kept = [t for t in tokens[1:] if not SETTING.match(t)]
        self.size = None
        labels = []
        for t in kept:
            if self.size is None and NUMBER.match(t):
                self.size = int(t)
            else:
                labels.append(t)
        self.case = '/'.join([tokens[0]] + labels)
        scale = TO_MS.get(entry.get('time_unit', 'ns'), 1e-6)
        self.ms = (entry['real_time'] if self.wall else entry['cpu_time']) * scale
        self.rate = entry.get('items_per_second')
        self.error = entry.get('error_message') if entry.get('error_occurred') else None


def load_program(path):
    """The runs of one program by (case, size): the fastest pass of a case that ran several times."""
    with open(path, encoding='utf-8') as f:
        data = json.load(f)
    runs = {}
    aggregates = {}
    for entry in data.get('benchmarks', []):
        if entry.get('run_type') == 'aggregate':
            name = entry.get('aggregate_name')
            if name in ('min', 'median'):
                aggregates.setdefault(name, []).append(entry)
            continue
        run = Run(entry)
        key = (run.case, run.size)
        if key not in runs or (run.error is None and (runs[key].error or run.ms < runs[key].ms)):
            runs[key] = run
    # A case that reports aggregates only: its fastest pass, else its median.
    for name in ('median', 'min'):
        for entry in aggregates.get(name, []):
            run = Run(entry)
            runs[(run.case, run.size)] = run
    return runs


def sizes_of(runs, case):
    return sorted(s for (c, s) in runs if c == case and s is not None)


def one_and_ten(sizes):
    """The largest pair of sizes n and 10n, else None."""
    pairs = [(a, b) for a in sizes for b in sizes if b == 10 * a]
    return max(pairs) if pairs else None


def control_of(program, case, cases):
    if CONTROL.search(case.split('/')[0]):
        return None
    named = CONTROLS.get(program, {}).get(case.split('/')[0])
    if named:
        return named if named in cases else None
    for suffix in ('_Control', '_Baseline', '_LikeOnly'):
        if case + suffix in cases:
            return case + suffix
    controls = sorted(c for c in cases if CONTROL.search(c.split('/')[0]))
    return controls[0] if len(controls) == 1 else None


def fmt_ms(ms):
    if ms is None:
        return '-'
    if ms >= 100:
        return '%.0f ms' % ms
    if ms >= 1:
        return '%.1f ms' % ms
    return '%.3f ms' % ms


def fmt_ratio(r, digits=1):
    return '-' if r is None or math.isnan(r) else ('%.' + str(digits) + 'f') % r


def main(folder):
    failed = []
    failed_file = os.path.join(folder, 'failed-programs.txt')
    if os.path.exists(failed_file):
        with open(failed_file, encoding='utf-8') as f:
            failed = [line.strip() for line in f if line.strip()]
    programs = {}
    for name in sorted(os.listdir(folder)):
        if not name.endswith('.json'):
            continue
        program = name[:-5]
        try:
            programs[program] = load_program(os.path.join(folder, name))
        except (OSError, ValueError, KeyError) as e:
            failed.append('%s (unreadable results: %s)' % (program, e))

    rows = []
    problems = []
    for program, runs in programs.items():
        cases = sorted({c for (c, _) in runs})
        for case in cases:
            sizes = sizes_of(runs, case)
            control = control_of(program, case, cases)
            pair = one_and_ten(sizes)
            errors = [runs[(c, s)].error for (c, s) in runs if c == case and runs[(c, s)].error]
            row = {'program': program, 'case': case, 'one': None, 'ten': None, 'growth': None,
                   'control': control or '', 'cgrowth': None, 'versus': '', 'goal': '', 'verdict': 'ok'}
            if errors:
                row['verdict'] = 'skipped' if all(e.startswith('no server') for e in errors) else 'ERROR'
                row['versus'] = errors[0][:60]
                if row['verdict'] == 'ERROR':
                    problems.append('%s %s: %s' % (program, case, errors[0]))
                rows.append(row)
                continue
            if pair:
                one, ten = runs[(case, pair[0])], runs[(case, pair[1])]
                row['one'], row['ten'] = '%s @%d' % (fmt_ms(one.ms), pair[0]), '%s @%d' % (fmt_ms(ten.ms), pair[1])
                row['growth'] = ten.ms / one.ms if one.ms > 0 else float('nan')
                row['goal'] = '10x/1x<=20'
                if row['growth'] > GROWTH_LIMIT:
                    row['verdict'] = 'PAST GOAL'
                    problems.append('%s %s: time(10x)/time(1x) = %.1f' % (program, case, row['growth']))
            elif sizes:
                row['one'] = ', '.join('%s @%d' % (fmt_ms(runs[(case, s)].ms), s) for s in sizes)
            else:
                row['one'] = fmt_ms(runs[(case, None)].ms)
            if control and pair:
                cs = sizes_of(runs, control)
                if pair[0] in cs and pair[1] in cs:
                    c1, c10 = runs[(control, pair[0])], runs[(control, pair[1])]
                    if not c1.error and not c10.error and c1.ms > 0:
                        row['cgrowth'] = c10.ms / c1.ms
            if control:
                versus = []
                for s in sizes or [None]:
                    mine, theirs = runs.get((case, s)), runs.get((control, s))
                    if mine and theirs and not theirs.error and theirs.ms > 0:
                        if mine.rate and theirs.rate:
                            versus.append('%srate %.2fx' % ('' if s is None else '%d ' % s, mine.rate / theirs.rate))
                        else:
                            versus.append('%stime %.2fx' % ('' if s is None else '%d ' % s, mine.ms / theirs.ms))
                row['versus'] = '; '.join(versus)
            rows.append(row)

    # The goals of single cases.
    for program, case, control, least in RATE_GOALS:
        runs = programs.get(program)
        if runs is None:
            continue
        for s in sizes_of(runs, case):
            mine, theirs = runs.get((case, s)), runs.get((control, s))
            if not mine or not theirs or mine.error or theirs.error or not mine.rate or not theirs.rate:
                continue
            ratio = mine.rate / theirs.rate
            goal = 'rate>=%.1fx' % least
            for row in rows:
                if row['program'] == program and row['case'] == case:
                    if goal not in row['goal']:
                        row['goal'] = (row['goal'] + ' ' if row['goal'] else '') + goal
                    if ratio < least:
                        row['verdict'] = 'PAST GOAL'
            if ratio < least:
                problems.append('%s %s at %d: %.2fx the rate of %s (goal >= %.1fx)' % (program, case, s, ratio,
                                                                                       control, least))
    for program, case, other, most in VERSUS_GOALS:
        runs = programs.get(program)
        if runs is None:
            continue
        for s in sizes_of(runs, case):
            mine, theirs = runs.get((case, s)), runs.get((other, s))
            if not mine or not theirs or mine.error or theirs.error or theirs.ms <= 0:
                continue
            ratio = mine.ms / theirs.ms
            goal = '<=%.1fx %s' % (most, other)
            for row in rows:
                if row['program'] == program and row['case'] == case:
                    if goal not in row['goal']:
                        row['goal'] = (row['goal'] + ' ' if row['goal'] else '') + goal
                    note = '%d time %.2fx %s' % (s, ratio, other)
                    row['versus'] = (row['versus'] + '; ' if row['versus'] else '') + note
                    if ratio > most:
                        row['verdict'] = 'PAST GOAL'
            if ratio > most:
                problems.append('%s %s at %d: %.2fx the time of %s (goal <= %.1fx)' % (program, case, s, ratio, other,
                                                                                      most))
    for program, case, most, limit_ms in TIME_GOALS:
        runs = programs.get(program)
        if runs is None:
            continue
        control = control_of(program, case, sorted({c for (c, _) in runs}))
        sizes = sizes_of(runs, case) or [None]
        for s in sizes:
            mine, theirs = runs.get((case, s)), runs.get((control, s)) if control else None
            if not mine or mine.error:
                continue
            bad = []
            if theirs and not theirs.error and theirs.ms > 0 and mine.ms > most * theirs.ms:
                bad.append('%.2fx its control (goal <= %.0fx)' % (mine.ms / theirs.ms, most))
            if limit_ms is not None and mine.ms > limit_ms:
                bad.append('%s (goal <= %.0f ms)' % (fmt_ms(mine.ms), limit_ms))
            for row in rows:
                if row['program'] == program and row['case'] == case:
                    goal = '<=%.0fx control' % most + (' <=%.0f ms' % limit_ms if limit_ms else '')
                    if goal not in row['goal']:
                        row['goal'] = (row['goal'] + ' ' if row['goal'] else '') + goal
                    if bad:
                        row['verdict'] = 'PAST GOAL'
            if bad:
                problems.append('%s %s%s: %s' % (program, case, '' if s is None else ' at %d' % s, '; '.join(bad)))

    headers = ['program', 'case', '1x', '10x', '10x/1x', 'control', 'control 10x/1x', 'against control',
               'goal', 'result']
    table = [[r['program'], r['case'], r['one'] or '-', r['ten'] or '-', fmt_ratio(r['growth']), r['control'] or '-',
              fmt_ratio(r['cgrowth']), r['versus'] or '-', r['goal'] or '-', r['verdict']] for r in rows]
    widths = [max(len(h), *(len(t[i]) for t in table)) if table else len(h) for i, h in enumerate(headers)]
    line = ' | '.join(h.ljust(w) for h, w in zip(headers, widths))
    print(line)
    print('-+-'.join('-' * w for w in widths))
    for t in table:
        print(' | '.join(v.ljust(w) for v, w in zip(t, widths)))
    print()
    for program in failed:
        problems.append('%s: the program failed' % program)
    if problems:
        print('Past their goals or failed:')
        for p in problems:
            print('  ' + p)
        return 1
    print('Every case is within its goal.')
    return 0


if __name__ == '__main__':
    if len(sys.argv) != 2:
        print('usage: bench_table.py FOLDER-OF-JSON-RESULTS', file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1]))
