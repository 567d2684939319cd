#!/usr/bin/env python3
"""Fails on a hand-over from a thread of the program's own that does not go through HandOver.

A call queued from a worker thread to an object of another thread (the main thread's most often)
is held until that thread next turns: a worker that posts a copy of its state at every change,
while the main thread is busy, makes the program hold one copy for every change meanwhile, and a
flood of changes holds hundreds of megabytes. So whatever a worker hands another thread goes
through HandOver (src/core/HandOver.h), which keeps at most one delivery of each kind waiting, the
latest. A result of work on a pool reaches the thread that started the work once, through its
watcher (`runThenApply`, a future): there is one for each piece of work started, never more.

The rule reads, in each file, what runs on a thread of the program's own:
- the work given to a pool or a thread (`QtConcurrent::run`, the work of `runThenApply`, `start`
  on a pool, `std::thread`), with the functions of the same file it calls by name;
- the callbacks a worker calls back (a lambda given as `onSomething`, or to `setOnSomething`);
- the objects moved to a thread of their own (`moveToThread`, except to the application's).
In the first two it fails on `QMetaObject::invokeMethod` and queued connections, and in the work
on emitting a signal; in a moved object's functions on a call posted to any object but itself; and
anywhere on a connection to a moved object's signal but a direct one (made on the object's own
thread, where it can only post through HandOver).

Usage: check-hand-overs.py FILE... (prints each place as FILE:LINE and exits 1 when any).
"""
import pathlib
import re
import sys

import source_rule

_rules = source_rule.deduced_strings()
blank, closing = _rules.blank, _rules.closing

POSTS = re.compile(r'\bQMetaObject\s*::\s*invokeMethod\s*\(|\bQt\s*::\s*(?:Blocking)?QueuedConnection\b')
EMITS = re.compile(r'\bQ_EMIT\b|\bemit\b')
# Work handed to a pool or a thread: the argument that is the work.
POOL = r'(?:[\w:]*(?:[Pp]ool|disk_|threads|workers)\w*\s*(?:\(\s*\))?)'
STARTS = [
    (re.compile(r'\bQtConcurrent\s*::\s*run\s*\('), 1),
    (re.compile(r'\brunThenApply\s*\('), 2),
    (re.compile(POOL + r'\s*(?:\.|->)\s*start\s*\('), 0),
    (re.compile(r'\b(?:std\s*::\s*(?:j?thread|async)|QThread\s*::\s*create)\s*\('), 0),
]
CALLBACK = re.compile(r'(?:(?:\.|->|\bauto\s*&?\s*)\s*on[A-Z]\w*\s*=\s*(?=\[)|\bsetOn[A-Z]\w*\s*\(\s*(?=\[))')
MOVED = re.compile(r'\b(\w+)\s*(?:\.|->)\s*moveToThread\s*\(([^;]*)\)\s*;')
TO_APPLICATION = re.compile(r'(?:\bapp\w*|\binstance\s*\(\s*\)|\bqApp)\s*(?:\.|->)\s*thread\s*\(')
CONNECT = re.compile(r'\bconnect\s*\(')


def arguments(s, open_paren):
    """The call's arguments as (start, end) spans."""
    spans, depth, start = [], 0, open_paren + 1
    for j in range(open_paren + 1, len(s)):
        if s[j] in '([{':
            depth += 1
        elif s[j] in ')]}':
            if depth == 0:
                spans.append((start, j))
                return spans
            depth -= 1
        elif s[j] == ',' and depth == 0:
            spans.append((start, j))
            start = j + 1
    return spans


def lambda_at(s, at):
    """The span of the lambda whose capture list opens at `at`, through its body's closing brace."""
    brace = s.find('{', closing(s, at, '[', ']'))
    end = closing(s, brace, '{', '}') if brace >= 0 else -1
    return (at, end + 1) if end >= 0 else None


def depth(s, at):
    """The brace depth at a position of the text."""
    return s.count('{', 0, at) - s.count('}', 0, at)


def definition(s, name):
    """The span of the body of function `name` defined at the text's top level (a free function or
    a member defined out of its class), or of the lambda it names."""
    bound = re.search(r'\b' + re.escape(name) + r'\s*=\s*\[', s)
    if bound:
        return lambda_at(s, bound.end() - 1)
    for m in re.finditer(r'(?<![.>\w])(?:\w+::)*' + re.escape(name) + r'\s*\(', s):
        if depth(s, m.start()) != 0:
            continue
        close = closing(s, m.end() - 1, '(', ')')
        tail = re.match(r'\s*(?:(?:const|noexcept|override|final)\s*)*\{', s[close + 1:close + 200]) if close > 0 else None
        if tail:
            body = close + tail.end()
            return body, closing(s, body - 1, '{', '}')
    return None


def work_regions(s):
    """What runs on pools and threads: each piece of work, and what it calls by name in the file."""
    regions = []
    for pattern, index in STARTS:
        for m in pattern.finditer(s):
            spans = arguments(s, m.end() - 1)
            if len(spans) <= index:
                continue
            text = s[spans[index][0]:spans[index][1]].strip()
            if text.startswith('['):
                region = lambda_at(s, s.index('[', spans[index][0]))
            else:
                name = re.fullmatch(r'&?\s*(?:\w+::)*(\w+)', text)
                region = definition(s, name.group(1)) if name else None
            if region:
                regions.append(region)
    # The functions of the file the work calls by name run on its thread too.
    followed = set()
    for start, end in regions:
        for call in re.finditer(r'(?<![.>:\w])(\w+)\s*\(', s[start:end]):
            name = call.group(1)
            if name in followed:
                continue
            followed.add(name)
            region = definition(s, name)
            if region and region not in regions:
                regions.append(region)
    return regions


def callback_regions(s):
    return [span for m in CALLBACK.finditer(s) if (span := lambda_at(s, m.end()))]


def moved_classes(s):
    """The classes of the objects this text moves to a thread of their own."""
    classes = set()
    for m in MOVED.finditer(s):
        if TO_APPLICATION.search(m.group(2)):
            continue
        name = re.escape(m.group(1))
        made = re.search(r'\b' + name + r'\s*(?:=\s*new|\(\s*new)\s+(\w+)', s) or \
            re.search(r'\b(\w+)\s*\*\s*' + name + r'\s*[;=]', s)
        if made:
            classes.add(made.group(1))
    return classes


def moved_findings(s, moved):
    places = []
    for cls in moved:
        for m in re.finditer(r'\b' + cls + r'\s*::\s*~?\w+\s*\(', s):
            close = closing(s, m.end() - 1, '(', ')')
            tail = re.match(r'[^;{}]*\{', s[close + 1:close + 400]) if close > 0 and depth(s, m.start()) == 0 else None
            if not tail:
                continue
            start = close + tail.end()
            end = closing(s, start - 1, '{', '}')
            for post in re.finditer(r'\bQMetaObject\s*::\s*invokeMethod\s*\(', s[start:end]):
                spans = arguments(s, start + post.end() - 1)
                if spans and s[spans[0][0]:spans[0][1]].strip() != 'this':
                    places.append(start + post.start())
    for m in CONNECT.finditer(s):
        spans = arguments(s, m.end() - 1)
        if len(spans) < 3:
            continue
        signal = re.match(r'\s*&\s*(\w+)\s*::', s[spans[1][0]:spans[1][1]])
        call = s[m.start():spans[-1][1]]
        if signal and signal.group(1) in moved and 'Qt::DirectConnection' not in call:
            places.append(m.start())
    return places


# What a text must say for the rule to have anything to read in it.
MENTIONS = re.compile(r'QtConcurrent|runThenApply|start\s*\(|std::(?:j?thread|async)|QThread::create|'
                      r'\bon[A-Z]\w*\s*=|setOn[A-Z]|moveToThread')


def findings(text, moved=frozenset()):
    named = [cls for cls in moved if cls + '::' in text]
    if not named and not MENTIONS.search(text):
        return []
    s = blank(text)
    places = []
    for start, end in work_regions(s):
        places += [start + m.start() for m in POSTS.finditer(s[start:end])]
        places += [start + m.start() for m in EMITS.finditer(s[start:end])]
    for start, end in callback_regions(s):
        places += [start + m.start() for m in POSTS.finditer(s[start:end])]
    places += moved_findings(s, set(named) | moved_classes(s))
    return sorted({s.count('\n', 0, at) + 1 for at in places})


# Each case: a snippet, and whether the rule must find a place in it.
CASES = [
    ('pool().start([self] { QMetaObject::invokeMethod(self, [self] { self->done(); }); });', True),
    ('BackgroundWork::pool().start([this] { const auto r = scan(); Q_EMIT scanned(r); });', True),
    ('runThenApply(pool(), this, [w] { QMetaObject::invokeMethod(w, &W::go, Qt::QueuedConnection); '
     'return 1; }, [](int) {});', True),
    ('auto f = QtConcurrent::run(&pool(), sweep, on);\nvoid sweep(int on) { QMetaObject::invokeMethod(o, f); }',
     True),
    ('thread_ = std::thread([this] { tick(); });\nvoid W::tick() { QMetaObject::invokeMethod(this, [] {}, '
     'Qt::QueuedConnection); }', True),
    ('callbacks.onSessions = [host](const L &l) { QMetaObject::invokeMethod(host, [l] {}, '
     'Qt::QueuedConnection); };', True),
    ('ledger.setOnUnexpected([self] { QMetaObject::invokeMethod(self, [] {}, Qt::QueuedConnection); });', True),
    ('auto *p = new Relay;\np->moveToThread(t);\nconnect(p, &Relay::selected, this, [this](int c) { show(c); });',
     True),
    ('auto *p = new Relay;\np->moveToThread(t);\nconnect(p, &Relay::selected, this, &D::show, '
     'Qt::QueuedConnection);', True),
    ('w_(new Worker)\nw_->moveToThread(&thread_);\nvoid Worker::report() { QMetaObject::invokeMethod(host_, '
     '[] {}); }', True),
    ('pool().start([post] { post(scan()); });', False),
    ('runThenApply(pool(), this, [a] { return look(a); }, [this](int r) { QMetaObject::invokeMethod(this, '
     '[] {}, Qt::QueuedConnection); Q_EMIT found(r); });', False),
    ('callbacks.onSessions = [post](const L &l) { post(l); };', False),
    ('auto *p = new Relay;\np->moveToThread(t);\nconnect(p, &Relay::selected, p, [post](int c) { post(c); }, '
     'Qt::DirectConnection);', False),
    ('auto *b = new Beacon;\nb->moveToThread(app->thread());\nconnect(b, &Beacon::changed, this, &V::reload);',
     False),
    ('w_(new Worker)\nw_->moveToThread(&thread_);\nvoid Worker::start() { QMetaObject::invokeMethod(this, '
     '&Worker::run, Qt::QueuedConnection); }', False),
    ('void View::changed() { QMetaObject::invokeMethod(this, &View::arrange, Qt::QueuedConnection); }', False),
    ('timer_->start(500); connect(timer_, &QTimer::timeout, this, [this] { Q_EMIT ticked(); });', False),
    ('// pool().start([self] { QMetaObject::invokeMethod(self, [] {}); });', False),
]

if __name__ == '__main__':
    moved = set()
    if sys.argv[1:] != ['--self-test']:
        for path in sys.argv[1:]:
            text = pathlib.Path(path).read_text(errors='replace')
            if 'moveToThread' in text:
                moved |= moved_classes(blank(text))
    source_rule.run(lambda text: findings(text, moved), CASES,
                    'a call queued from a worker thread is held once for every change while its receiver '
                    'is busy; hand it over through HandOver (core/HandOver.h)')
