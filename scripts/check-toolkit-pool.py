#!/usr/bin/env python3
"""Fails on the program's work put on the toolkit's global thread pool.

Qt's painter fills large areas on the global pool's threads and the window's thread waits for
them, so work holding those threads (a lookup, a login, a scaled picture) holds the window's
painting until it ends; a machine of two processors gives that pool two threads. The program's
work runs on a pool of its own: `QtConcurrent::run` names its pool first (BackgroundWork::pool()
for short work, a process pool for work that blocks), and the global pool is never named.

Usage: check-toolkit-pool.py FILE... (prints each place as FILE:LINE and exits 1 when any).
"""
import re

import source_rule

_rules = source_rule.deduced_strings()
blank = _rules.blank

GLOBAL = re.compile(r'\bQThreadPool\s*::\s*globalInstance\b')
RUN = re.compile(r'\bQtConcurrent\s*::\s*run\s*\(')
# A pool handed over: the address of what a call returns (`&pool()`, `&Engine::workers()`) or of
# a pool by name.
POOL = re.compile(r'&\s*[\w:]+\s*\(\s*\)|&?\s*\w*(?:[Pp]ool|threads)\w*')


def first_argument(s, open_paren):
    depth = 0
    for j in range(open_paren + 1, len(s)):
        if s[j] in '([{':
            depth += 1
        elif s[j] in ')]}':
            if depth == 0:
                return s[open_paren + 1:j].strip()
            depth -= 1
        elif s[j] == ',' and depth == 0:
            return s[open_paren + 1:j].strip()
    return ''


def findings(text):
    s = blank(text)
    places = [m.start() for m in GLOBAL.finditer(s)]
    places += [m.start() for m in RUN.finditer(s) if not POOL.fullmatch(first_argument(s, m.end() - 1))]
    return sorted(s.count('\n', 0, at) + 1 for at in places)


# Each case: a snippet, and whether the rule must find a place in it.
CASES = [
    ('auto f = QtConcurrent::run([x] { return x.scaled(size); });', True),
    ('auto f = QtConcurrent::run(\n    [x] { return x; });', True),
    ('auto f = QtConcurrent::run(prepareUpload, folder);', True),
    ('auto f = QtConcurrent::run(&Parser::parse, parser, text);', True),
    ('runThenApply(*QThreadPool::globalInstance(), this, work, apply);', True),
    ('QThreadPool::globalInstance()->start([] { read(); });', True),
    ('auto f = QtConcurrent::run(&BackgroundWork::pool(), [x] { return x; });', False),
    ('auto f = QtConcurrent::run(&lookupPool(), lookUp, name, service, 0);', False),
    ('watcher->setFuture(QtConcurrent::run(&pool, std::move(work)));', False),
    ('runThenApply(BackgroundWork::pool(), this, work, apply);', False),
    ('// QThreadPool::globalInstance() paints; QtConcurrent::run([] {}) would hold it', False),
]

if __name__ == '__main__':
    source_rule.run(findings, CASES,
                    "work on the toolkit's global pool holds the window's painting; "
                    'run it on BackgroundWork::pool() or a process pool of its own')
