#!/usr/bin/env python3
"""Measures a set of levels from outside: it changes each level file (takes
a piece, a wall or the gate away, takes the mummies away to find the
walks) and asks `sandtomb-cli solve` for the new fewest turns, and plays
walks and solutions through `sandtomb-cli sim`. It reads nothing of the
generator's or the meter's own code, so its figures judge them.

  scripts/level-audit.py [--cli PATH] [--jobs N] [--json FILE] [FOLDER]

FOLDER defaults to content/levels (pyramid-PP/LL.level). Prints the
figures as a Markdown table; --json writes each level's figures too.
"""
import argparse
import concurrent.futures
import json
import os
import random
import re
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Screen letters: a step up the drawing is U.
STEPS = {'U': (-1, 0), 'D': (1, 0), 'L': (0, -1), 'R': (0, 1)}
WALK_CAP = 48  # shortest walks played a variant, drawn evenly when there are more


class Level:
    """A level file as text: its header and its drawing, 2n+1 lines."""

    def __init__(self, path):
        self.path = path
        lines = open(path, encoding='utf-8').read().split('\n')
        blank = lines.index('')
        self.header = lines[:blank]
        self.grid = [list(l) for l in lines[blank + 1:] if l != '']
        self.n = (len(self.grid) - 1) // 2
        w = 2 * self.n + 1
        for row in self.grid:
            row.extend(' ' * (w - len(row)))
        self.par = next(int(l.split(':')[1]) for l in self.header if l.startswith('par:'))

    def copy(self):
        other = Level.__new__(Level)
        other.__dict__.update(self.__dict__)
        other.grid = [row[:] for row in self.grid]
        return other

    def text(self):
        return '\n'.join(self.header) + '\n\n' + '\n'.join(''.join(r) for r in self.grid) + '\n'

    def cell(self, r, c):
        return self.grid[2 * r + 1][2 * c + 1]

    def cells(self, chars):
        return [(r, c) for r in range(self.n) for c in range(self.n) if self.cell(r, c) in chars]

    def without_cells(self, chars):
        v = self.copy()
        for r, c in self.cells(chars):
            v.grid[2 * r + 1][2 * c + 1] = '.'
        return v

    def inner_walls(self):
        """Edges between two cells that hold a wall (the gate is not one)."""
        out = []
        for i in range(1, 2 * self.n):
            for j in range(1, 2 * self.n):
                if (i + j) % 2 == 1 and self.grid[i][j] in '-|':
                    out.append((i, j))
        return out

    def gate(self):
        for i in range(2 * self.n + 1):
            for j in range(2 * self.n + 1):
                if (i + j) % 2 == 1 and self.grid[i][j] in 'Gg':
                    return (i, j)
        return None

    def edge(self, r, c, step):
        dr, dc = STEPS[step]
        return (2 * r + 1 + dr, 2 * c + 1 + dc)

    def walls_of(self, r, c):
        """The sides of a cell that hold a wall, a gate as it starts."""
        return {s for s in STEPS if self.grid[self.edge(r, c, s)[0]][self.edge(r, c, s)[1]] in '-|G'}


def run(args, cli):
    p = subprocess.run([cli] + args, capture_output=True, text=True)
    return p.returncode, p.stdout


def solve(level, cli):
    """(turns or None when it cannot be won, states searched, screen moves)."""
    with tempfile.NamedTemporaryFile('w', suffix='.level', dir=TMP, delete=False) as f:
        f.write(level.text())
    try:
        code, out = run(['solve', f.name], cli)
    finally:
        os.unlink(f.name)
    fields = dict(l.split(' ', 1) for l in out.split('\n') if ' ' in l)
    if code == 0:
        return int(fields['turns']), int(fields['states']), fields['screen']
    if code == 3:
        return None, int(fields.get('states', 0)), ''
    raise RuntimeError(f'{level.path}: solve gave up or failed ({code}): {out}')


def sim(path, screen_moves, cli, frames=False):
    args = ['sim', path, '--screen', '--moves', screen_moves] + (['--trace', 'frames'] if frames else [])
    code, out = run(args, cli)
    if code != 0:
        raise RuntimeError(f'{path}: sim failed ({code})')
    return [json.loads(l) for l in out.split('\n') if l]


def shortest_walks(level, plates, gate):
    """The shortest walks from the explorer out through the exit, minding
    walls and traps, with the mummies away. `plates`: whether the key plates
    flip the gate; `gate`: 'start' (as drawn) or 'open'. Returns (length,
    count, walks as screen letters, at most WALK_CAP of them)."""
    n = level.n
    start = level.cells('E')[0]
    g = level.gate()
    keys = set(level.cells('K')) if plates else set()
    traps = set(level.cells('T'))
    closed0 = g is not None and gate == 'start' and level.grid[g[0]][g[1]] == 'G'

    def moves(state):
        r, c, closed = state
        for s, (dr, dc) in STEPS.items():
            i, j = level.edge(r, c, s)
            ch = level.grid[i][j]
            if ch in '-|' or (g == (i, j) and closed):
                continue
            if ch == 'X':
                yield s, 'out'
                continue
            rr, cc = r + dr, c + dc
            if not (0 <= rr < n and 0 <= cc < n) or (rr, cc) in traps:
                continue
            yield s, (rr, cc, closed ^ ((rr, cc) in keys and g is not None and gate == 'start'))

    # Breadth first, counting the shortest ways into each state.
    s0 = (start[0], start[1], closed0)
    depth, ways, layers = {s0: 0}, {s0: 1}, [[s0]]
    out_ways, length = 0, None
    while layers[-1] and length is None:
        nxt = []
        for u in layers[-1]:
            for s, v in moves(u):
                if v == 'out':
                    length = len(layers)
                    out_ways += ways[u]
                elif v not in depth:
                    depth[v] = len(layers)
                    ways[v] = ways[u]
                    nxt.append(v)
                elif depth[v] == len(layers):
                    ways[v] += ways[u]
        layers.append(nxt)
    if length is None:
        return None, 0, []
    # Ways from each state to the exit in the fewest steps, to draw walks evenly.
    onward = {}
    for d in range(length - 1, -1, -1):
        for u in layers[d]:
            w = 0
            for s, v in moves(u):
                if v == 'out' and d == length - 1:
                    w += 1
                elif v != 'out' and depth.get(v) == d + 1:
                    w += onward.get(v, 0)
            onward[u] = w
    rng = random.Random(1)
    walks = set()
    for _ in range(WALK_CAP * 4 if out_ways > WALK_CAP else out_ways * 8 + 8):
        if len(walks) >= min(WALK_CAP, out_ways):
            break
        u, letters = s0, ''
        for d in range(length):
            options = []
            for s, v in moves(u):
                if v == 'out' and d == length - 1:
                    options.append((s, v, 1))
                elif v != 'out' and depth.get(v) == d + 1 and onward.get(v, 0):
                    options.append((s, v, onward[v]))
            s, v, _ = rng.choices(options, weights=[w for _, _, w in options])[0]
            letters += s
            u = v
        walks.add(letters)
    return length, out_ways, sorted(walks)


def wins(path, screen_moves, cli):
    lines = sim(path, screen_moves, cli)
    return bool(lines) and lines[-1]['player']['isWin'] and not lines[-1]['player']['isDeath']


def audit(path, cli):
    lv = Level(path)
    n = lv.n
    par, states, solution = solve(lv, cli)
    f = {'file': os.path.relpath(path, ROOT), 'par_file': lv.par, 'par': par, 'states': states, 'solution': solution}
    m = re.search(r'pyramid-(\d+)/(\d+)\.level$', path)
    f['pyramid'], f['place'] = (int(m.group(1)), int(m.group(2))) if m else (0, 0)

    def changes_par(variant):
        t, _, _ = solve(variant, cli)
        return t != par

    # Pieces: each mummy, trap and key plate taken away alone.
    pieces = []
    for r, c in lv.cells('1234TK'):
        v = lv.copy()
        v.grid[2 * r + 1][2 * c + 1] = '.'
        pieces.append({'piece': lv.cell(r, c), 'at': [r, c], 'matters': changes_par(v)})
    f['pieces'] = pieces
    # The gate with its plates, the slot left open.
    g = lv.gate()
    f['gate'] = None
    if g is not None and lv.cells('K'):
        v = lv.without_cells('K')
        v.grid[g[0]][g[1]] = ' '
        f['gate'] = changes_par(v)
    # Inner walls.
    walls = []
    for i, j in lv.inner_walls():
        v = lv.copy()
        v.grid[i][j] = ' '
        walls.append(changes_par(v))
    f['walls'] = len(walls)
    f['walls_matter'] = sum(walls)
    # The shortest walk with the mummies away (solved as a level), and the
    # walks themselves, played with the mummies there: as the plates stand,
    # and ignoring them (the gate as drawn, and open).
    alone = lv.without_cells('1234')
    walk, _, _ = solve(alone, cli)
    f['walk'] = walk
    f['walk_wins'] = 0
    f['plate_free_walk_wins'] = 0
    variants = [(True, 'start')] + ([(False, 'start'), (False, 'open')] if g is not None and lv.cells('K') else [])
    for plates, gate in variants:
        length, count, walks = shortest_walks(lv, plates, gate)
        if plates and length != walk:
            raise RuntimeError(f'{path}: the walk of {length} steps found here is not the solver\'s {walk}')
        won = sum(wins(path, w, cli) for w in walks)
        if plates:
            f['walk_wins'] += won
        else:
            f['plate_free_walk_wins'] += won
    # The solution through the game, frame by frame: the cells the explorer
    # and the mummies enter, a corridor or pocket among them, a gate crossed
    # while it was shut, a return to the start.
    frames = sim(path, solution, cli, frames=True)
    entered, crossings_shut = set(), 0
    home = None
    returned = False
    last = None
    for fr in frames:
        pl = fr['player']
        here = (pl['col'], pl['row'])
        if home is None:
            home = here
        entered.add(here)
        for mm in fr['mummies']:
            if mm['y'] < 50:  # out of play a mummy is lifted high
                entered.add((mm['col'], mm['row']))
        if last is not None and here != last[0]:
            if here == home:
                returned = True
            if g is not None and not last[1] and crosses(lv, last[0], here, g):
                crossings_shut += 1
        gate_open = fr['gate']['open'] if fr.get('gate') else True
        if last is None or here != last[0] or not pl['imMoving']:
            last = (here, gate_open)
    f['returns_to_start'] = returned
    f['closed_gate_crossings'] = crossings_shut
    f['cells_entered'] = len(entered) / (n * n)
    # Board cells (col, row) to the drawing's (r, c): column 0 is on the right.
    f['corridors_used'] = sum(1 for col, row in entered if is_corridor(lv.walls_of(row, n - 1 - col)))
    f['won'] = bool(frames) and frames[-1]['player']['isWin']
    f['teaches'] = next((l.split(':', 1)[1].strip() for l in lv.header if l.startswith('# teaches:')), None)
    f['idea_optional'] = idea_optional(lv, f, frames, cli)
    return f


# Kinds without a teaching level's idea: a preference is another kind's
# first axis, two steps a one-step mummy's.
OTHER_KINDS = (("kind 2 steps", {'2': '1'}), ("kind 4 takes two steps", {'4': '3'}),
               ("a two-step mummy", {'3': '12', '4': '12'}))


def idea_optional(lv, f, frames, cli):
    """Whether a teaching level can be won without its idea, as far as a
    file edited, solved and played can tell. A kind's preference or two
    steps: the solution also wins against a mummy of a kind without it in
    its place. An event (a removal, a meeting, a gate flipped by the
    explorer or by a mummy): the solution never has it. None when the
    level teaches no such idea."""
    teaches = f['teaches']
    if not teaches or teaches.startswith('the controls'):
        return None
    n = lv.n
    plates = {(n - 1 - c, r) for r, c in lv.cells('K')}  # board (col, row)
    rest = [fr for fr in frames if not fr['player']['imMoving']]

    def in_play(fr):
        return [(mm['col'], mm['row']) for mm in fr['mummies'] if mm['y'] < 50]

    if 'removing' in teaches:
        return not any(mm['y'] >= 50 for fr in frames for mm in fr['mummies'])
    if 'meeting' in teaches:
        return not any(len(set(in_play(fr))) < len(fr['mummies']) for fr in rest)
    if 'gate' in teaches or 'key plate' in teaches:
        # Used: the solution flips the gate from a plate, by the piece the
        # level names. Needed: with traps for plates (the explorer kept off
        # them, the gate as it starts, mummies walk over traps) no win.
        if 'mummy switching' in teaches:
            used = any(set(in_play(fr)) & plates for fr in rest)
        else:
            used = any((fr['player']['col'], fr['player']['row']) in plates for fr in rest)
        v = lv.copy()
        for r, c in lv.cells('K'):
            v.grid[2 * r + 1][2 * c + 1] = 'T'
        return not used or solve(v, cli)[0] is not None
    for words, swaps in OTHER_KINDS:
        if words in teaches:
            for r, c in lv.cells(''.join(swaps)):
                for other in swaps[lv.cell(r, c)]:
                    v = lv.copy()
                    v.grid[2 * r + 1][2 * c + 1] = other
                    if wins_text(v, f['solution'], cli):
                        return True
            return False
    return None


def wins_text(level, screen_moves, cli):
    with tempfile.NamedTemporaryFile('w', suffix='.level', dir=TMP, delete=False) as t:
        t.write(level.text())
    try:
        return wins(t.name, screen_moves, cli)
    finally:
        os.unlink(t.name)


def is_corridor(sides):
    return len(sides) >= 3 or {'U', 'D'} <= sides or {'L', 'R'} <= sides


def crosses(lv, a, b, g):
    """Whether a step between board cells a and b passes the gate's edge."""
    n = lv.n
    (c1, r1), (c2, r2) = a, b
    i = r1 + r2 + 1
    j = (n - 1 - c1) + (n - 1 - c2) + 1
    return abs(c1 - c2) + abs(r1 - r2) == 1 and (i, j) == g


def rank(v):
    order = sorted(range(len(v)), key=lambda i: v[i])
    r = [0.0] * len(v)
    i = 0
    while i < len(v):
        j = i
        while j + 1 < len(v) and v[order[j + 1]] == v[order[i]]:
            j += 1
        for k in range(i, j + 1):
            r[order[k]] = (i + j) / 2 + 1
        i = j + 1
    return r


def spearman(a, b):
    ra, rb = rank(a), rank(b)
    ma, mb = sum(ra) / len(ra), sum(rb) / len(rb)
    num = sum((x - ma) * (y - mb) for x, y in zip(ra, rb))
    den = (sum((x - ma) ** 2 for x in ra) * sum((y - mb) ** 2 for y in rb)) ** 0.5
    return num / den if den else 0.0


def span(values, digits=2):
    lo, hi = min(values), max(values)
    return f'{lo:.{digits}f}' if lo == hi else f'{lo:.{digits}f} to {hi:.{digits}f}'


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    ap.add_argument('folder', nargs='?', default=os.path.join(ROOT, 'content', 'levels'))
    ap.add_argument('--cli', default=os.path.join(ROOT, 'build', 'cli', 'sandtomb-cli'))
    ap.add_argument('--jobs', type=int, default=min(8, os.cpu_count() or 1))
    ap.add_argument('--json', help='write each level\'s figures here, one JSON line a level')
    a = ap.parse_args()
    files = sorted(os.path.join(d, f) for d, _, fs in os.walk(a.folder) for f in fs
                   if re.search(r'pyramid-\d+/\d+\.level$', os.path.join(d, f)))
    global TMP
    with tempfile.TemporaryDirectory() as TMP:
        with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
            levels = list(pool.map(lambda p: audit(p, a.cli), files))
    if a.json:
        with open(a.json, 'w') as out:
            for f in levels:
                out.write(json.dumps(f) + '\n')
    report(levels)


# What a level set is held to, where the figure has a goal.
GOALS = {
    'pars that are not the fewest turns': '0',
    'solutions that do not win in the game': '0',
    'solutions crossing a closed gate': '0',
    'pieces whose removal leaves the par': '0',
    'gates (with plates, slot open) that leave the par': '0',
    'inner walls that change the par': '>= 80%',
    'levels won by a shortest walk (besides 1-1)': '0',
    'walks that win ignoring plates': '0',
    'teaching levels whose idea is optional': '0',
    'solutions that come back to the start': '0',
    'median par minus shortest walk, per pyramid': '<= 12 each',
    'most turns above the walk': '<= 25',
    'cells entered along the solution, median per pyramid': '>= 50%',
    'levels whose solution uses no corridor or pocket': '0',
}


def report(levels):
    pieces = [p for f in levels for p in f['pieces']]
    traps = [p for p in pieces if p['piece'] == 'T']
    gates = [f['gate'] for f in levels if f['gate'] is not None]
    walls = sum(f['walls'] for f in levels)
    walls_matter = sum(f['walls_matter'] for f in levels)
    name = lambda f: f"{f['pyramid']}-{f['place']}"
    rows = []
    rows.append(('levels', f'{len(levels)}'))
    rows.append(('pars that are not the fewest turns', f"{sum(f['par'] != f['par_file'] for f in levels)}"))
    rows.append(('solutions that do not win in the game', f"{sum(not f['won'] for f in levels)}"))
    rows.append(('solutions crossing a closed gate', f"{sum(f['closed_gate_crossings'] > 0 for f in levels)} levels"))
    idle = [p for p in pieces if not p['matters']]
    rows.append(('pieces whose removal leaves the par',
                 f"{len(idle)} of {len(pieces)} (traps {sum(not p['matters'] for p in traps)} of {len(traps)})"))
    rows.append(('gates (with plates, slot open) that leave the par', f"{sum(not g for g in gates)} of {len(gates)}"))
    rows.append(('inner walls that change the par',
                 f"{100 * walls_matter / max(1, walls):.1f}% ({walls_matter} of {walls})"))
    ww = [name(f) for f in levels if f['walk_wins'] and name(f) != '1-1']
    rows.append(('levels won by a shortest walk (besides 1-1)', f"{len(ww)}" + (f" ({', '.join(ww)})" if ww else '')))
    pf = [name(f) for f in levels if f['plate_free_walk_wins']]
    rows.append(('walks that win ignoring plates', f"{len(pf)} levels" + (f" ({', '.join(pf)})" if pf else '')))
    taught = [f for f in levels if f['idea_optional'] is not None]
    opt = [name(f) for f in taught if f['idea_optional']]
    rows.append(('teaching levels whose idea is optional', f"{len(opt)} of {len(taught)}" + (f" ({', '.join(opt)})" if opt else '')))
    rs = [name(f) for f in levels if f['returns_to_start']]
    rows.append(('solutions that come back to the start', f"{len(rs)}" + (f" ({', '.join(rs)})" if rs else '')))
    by = {}
    for f in levels:
        by.setdefault(f['pyramid'], []).append(f)
    over = {p: statistics.median(f['par'] - f['walk'] for f in fs) for p, fs in by.items()}
    rows.append(('median par minus shortest walk, per pyramid', ' '.join(f'{over[p]:g}' for p in sorted(by))))
    worst = max(levels, key=lambda f: f['par'] - f['walk'])
    rows.append(('most turns above the walk', f"{worst['par'] - worst['walk']} ({name(worst)})"))
    cells = {p: statistics.median(f['cells_entered'] for f in fs) for p, fs in by.items()}
    rows.append(('cells entered along the solution, median per pyramid',
                 ' '.join(f'{100 * cells[p]:.0f}%' for p in sorted(by)) +
                 f" (over the set {100 * statistics.median(f['cells_entered'] for f in levels):.0f}%)"))
    rows.append(('levels whose solution uses no corridor or pocket',
                 f"{sum(f['corridors_used'] == 0 for f in levels)}"))
    for label, key in (('states searched', lambda f: f['states']), ('par minus walk', lambda f: f['par'] - f['walk']),
                       ('par', lambda f: f['par'])):
        rho = [spearman([key(f) for f in sorted(fs, key=lambda f: f['place'])],
                        [f['place'] for f in sorted(fs, key=lambda f: f['place'])]) for p, fs in sorted(by.items())]
        rows.append((f'Spearman of {label} against order, per pyramid', ' '.join(f'{r:.2f}' for r in rho)))
    print('| figure | goal | measured from outside |\n|---|---|---|')
    for k, v in rows:
        print(f'| {k} | {GOALS.get(k, "")} | {v} |')


if __name__ == '__main__':
    sys.exit(main())
