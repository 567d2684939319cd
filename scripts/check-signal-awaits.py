#!/usr/bin/env python3
"""Fails on a signal awaited through QCoro where a second emission can reach a freed awaiter.

`qCoro(sender, &Class::signal)` (with or without a time-out, and `qCoroSignalListener`) connects
to the signal with the sender as context and a queued connection: each emission while connected
posts one call that holds the awaiter's address. The first call disconnects and resumes the
coroutine, whose awaiter is freed as soon as it goes on; a second emission posted before that
call ran is then run on freed memory. Posted calls are dropped only with the sender. So such an
await is safe only when the sender dies before the event loop runs again: a by-value local of
the awaiting function, awaited outside any loop, with no suspension after it. Any other wait for
something a sender may signal more than once (a wake-up of `this`, a member, a shared object)
uses Wakeup (src/core/Wakeup.h).

Usage: check-signal-awaits.py FILE... (prints each place as FILE:LINE and exits 1 when any).
"""
import re

import source_rule

_rules = source_rule.deduced_strings()
blank, closing = _rules.blank, _rules.closing

CALL = re.compile(r'\bqCoro(?:SignalListener)?\s*\(')
SIGNAL_ARGUMENT = re.compile(r'\s*&\s*[\w:]+::\w+\s*[,)]')
SUSPENSION = re.compile(r'\bco_(?:await|yield)\b')


def first_argument(s, open_paren):
    """The call's first argument and where the next one starts; None when there is no second."""
    depth = 0
    for j in range(open_paren + 1, len(s)):
        if s[j] in '([{':
            depth += 1
        elif s[j] in ')]}':
            if depth == 0:
                return None
            depth -= 1
        elif s[j] == ',' and depth == 0:
            return s[open_paren + 1:j].strip(), j + 1
    return None


def enclosing_blocks(s, at):
    """The opening braces around `at`, innermost first."""
    opens = []
    for j in range(at):
        if s[j] == '{':
            opens.append(j)
        elif s[j] == '}' and opens:
            opens.pop()
    return list(reversed(opens))


def opener(s, brace):
    """What stands before a block's brace: a loop head, a function head (ends in ')' or a
    specifier) or anything else."""
    head = s[:brace].rstrip()
    head = re.sub(r'(?:\b(?:const|noexcept|override|final|mutable)\s*)+$', '', head).rstrip()
    if head.endswith(')'):
        depth = 0
        for j in range(len(head) - 1, -1, -1):
            depth += {')': 1, '(': -1}.get(head[j], 0)
            if depth == 0:
                keyword = re.search(r'(\w+)\s*$', head[:j])
                if keyword and keyword.group(1) in ('while', 'for'):
                    return 'loop'
                if keyword and keyword.group(1) in ('if', 'switch', 'catch'):
                    return 'statement'
                return 'function'
    if re.search(r'\bdo$', head):
        return 'loop'
    return 'other'


def statement_start(s, at):
    return max(s.rfind(';', 0, at), s.rfind('{', 0, at), s.rfind('}', 0, at)) + 1


def safe(s, at, sender):
    blocks = enclosing_blocks(s, at)
    kinds = [opener(s, b) for b in blocks]
    if 'function' not in kinds:
        return False
    body = blocks[len(kinds) - 1 - kinds[::-1].index('function')]
    inner = blocks[:blocks.index(body)]
    if any(opener(s, b) == 'loop' for b in inner):
        return False
    if re.search(r'\b(?:while|for)\s*\(|\bdo\b', s[statement_start(s, at):at]):
        return False
    end = closing(s, body, '{', '}')
    if SUSPENSION.search(s[s.find(';', at):end]):
        return False
    local = re.fullmatch(r'&\s*(\w+)', sender)
    if not local:
        return False
    declared = rf'(?:^|[;{{}}])\s*(?:const\s+)?[\w:]+(?:<[^;{{}}]*>)?\s+{local.group(1)}\s*[({{;=]'
    return re.search(declared, s[body + 1:at]) is not None


def findings(text):
    s = blank(text)
    places = []
    for m in CALL.finditer(s):
        open_paren = m.end() - 1
        argument = first_argument(s, open_paren)
        if not argument or not SIGNAL_ARGUMENT.match(s, argument[1]):
            continue
        if not safe(s, m.start(), argument[0]):
            places.append(s.count('\n', 0, m.start()) + 1)
    return places


# Each case: a snippet, and whether the rule must find a place in it.
CASES = [
    ('QCoro::Task<> A::f() { while (!ready_) co_await qCoro(this, &A::woke); }', True),
    ('QCoro::Task<> A::f() { co_await qCoro(this, &A::woke, std::chrono::seconds(5)); co_return; }', True),
    ('QCoro::Task<> A::f() { if (!ready_) { co_await qCoro(&gate_, &Gate::opened); } }', True),
    ('QCoro::Task<> f() { Shared &s = Shared::one(); while (s.busy) co_await qCoro(&s, &Shared::released); }',
     True),
    ('QCoro::Task<> f() { Job job; while (!job.done()) co_await qCoro(&job, &Job::changed); }', True),
    ('QCoro::Task<> f() { Job job; for (;;) { if (job.done()) break; co_await qCoro(&job, &Job::changed); } }',
     True),
    ('QCoro::Task<> f() { Job job; co_await qCoro(&job, &Job::finished); co_await later(); }', True),
    ('QCoro::Task<> f(Job *job) { co_await qCoro(job, &Job::finished); }', True),
    ('QCoro::Task<> A::f() { auto tick = qCoroSignalListener(this, &A::ticked); }', True),
    ('QCoro::Task<int> f() { Job job(1); if (!job.done()) co_await qCoro(&job, &Job::finished); '
     'co_return job.result(); }', False),
    ('QCoro::Task<> f(QTcpSocket *s) { while (!s->canReadLine()) co_await qCoro(s).waitForReadyRead(); }',
     False),
    ('QCoro::Task<> A::f() { while (!ready_) if (!co_await woke_.wait()) co_return; }', False),
    ('// co_await qCoro(this, &A::woke);', False),
]



if __name__ == '__main__':
    source_rule.run(findings, CASES,
                    'a signal awaited through qCoro can be emitted again after its awaiter is freed; '
                    'wait on a Wakeup')
