#!/usr/bin/env python3
"""Fails when a type the compiler deduces can hold a Qt string builder.

With QT_USE_QSTRINGBUILDER, `a + b` over strings is a builder that keeps references to its
operands. A lambda or `auto` function that returns one, or an `auto` variable that keeps one,
outlives the temporaries it refers to (`return path + QStringLiteral("/x");` from a lambda), and the
string is read from freed memory when it is finally converted. Such a place names its type
(`-> QString`, `QString name = …`) instead.

Usage: check-deduced-strings.py FILE... (prints each place as FILE:LINE and exits 1 when any).
"""
import re

import source_rule


def blank(text):
    """The text with comments blanked and each string or character literal replaced by a marker
    (S or C, padded to its length), so that no bracket or operator inside one is read."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            out.append(' ' * (j - i))
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
        elif text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            end = text.find(')' + m.group(1) + '"', i) if m else -1
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append('S' + re.sub(r'[^\n]', ' ', text[i + 1:j]))
        elif c == '"' or (c == "'" and not (i > 0 and text[i - 1].isdigit())):
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            j += 1
            out.append(('S' if c == '"' else 'C') + ' ' * (j - i - 1))
        else:
            out.append(c)
            j = i + 1
        i = j
    return ''.join(out)


def closing(s, i, opening, close):
    depth = 0
    for j in range(i, len(s)):
        if s[j] == opening:
            depth += 1
        elif s[j] == close:
            depth -= 1
            if depth == 0:
                return j
    return -1


# An operand that is a string of some kind: a literal, a Qt string type or call that makes one.
STRINGY = re.compile(r'\b(?:u8|u|U|L)?[SC]\b|QStringLiteral|QByteArrayLiteral|QLatin1|QStringView|QByteArrayView|'
                     r'\bQString\b|\bQChar\b|QByteArray|\btr\(|\.arg\(|_s\b|_ba\b|_L1\b')


def expression(s, start):
    """The expression from start to its ';' or to the bracket that closes around it."""
    depth = 0
    for j in range(start, len(s)):
        ch = s[j]
        if ch in '([{':
            depth += 1
        elif ch in ')]}':
            if depth == 0:
                return s[start:j]
            depth -= 1
        elif ch == ';' and depth == 0:
            return s[start:j]
    return s[start:]


def concatenates(expr):
    depth = 0
    for k, ch in enumerate(expr):
        if ch in '([{':
            depth += 1
        elif ch in ')]}':
            depth -= 1
        elif depth == 0 and ch in '+%':
            before = expr[k - 1] if k else ''
            after = expr[k + 1] if k + 1 < len(expr) else ''
            if after == '=' or (ch == '+' and '+' in (before, after)):
                continue
            return True
    return False


def bodies(s):
    """The bodies of lambdas and of functions declared `auto`, each with whether its return type is
    deduced (no trailing `->`)."""
    heads = [(r'\]\s*(\()', r'(?:mutable|constexpr|consteval|noexcept|const|static)'),
             (r'(?:\bauto|decltype\(auto\))\s+[\w:~<>]+\s*(\()', r'(?:const|noexcept|override|final|constexpr)')]
    for head, specifiers in heads:
        for m in re.finditer(head, s):
            close = closing(s, m.start(1), '(', ')')
            if close < 0:
                continue
            tail = re.match(r'\s*(?:' + specifiers + r'\s*)*(->|\{)', s[close + 1:close + 300])
            if tail:
                body = close + tail.end()
                if tail.group(1) == '->':
                    brace = s.find('{', body)
                    body = brace + 1 if brace >= 0 else len(s)
                yield body, closing(s, body - 1, '{', '}'), tail.group(1) == '{'



def findings(text):
    s = blank(text)
    places = set()
    found = sorted(bodies(s))
    for start, end, deduced in found:
        if not deduced:
            continue
        for r in re.finditer(r'\breturn\b', s[start:end]):
            at = start + r.start()
            # A return inside a lambda nested in this body answers to that lambda's type.
            if any(start < inner <= at < inner_end for inner, inner_end, _ in found):
                continue
            expr = expression(s, start + r.end())
            if concatenates(expr) and STRINGY.search(expr):
                places.add(s.count('\n', 0, at) + 1)
    for m in re.finditer(r'\bauto\s*&{0,2}\s*\w+\s*=(?!=)', s):
        expr = expression(s, m.end())
        if concatenates(expr) and STRINGY.search(expr):
            places.add(s.count('\n', 0, m.start()) + 1)
    return sorted(places)


# Each case: a snippet, and whether the rule must find a place in it.
CASES = [
    ('auto f = [](const QString &t) { return t + QStringLiteral("/real"); };', True),
    ('auto f = [](int p) { return "Camera " + QByteArray::number(p); };', True),
    ('auto joined(const QString &a) { return a % u"/x"; }', True),
    ('const auto path = root + QStringLiteral("/x");', True),
    ('auto f = [](const QString &t) -> QString { return t + QStringLiteral("/real"); };', False),
    ('QString joined(const QString &a) { return a + u"/x"; }', False),
    ('auto f = [](int a) { return a + 1; };', False),
    ('auto f = [](QChar c) { return c == u\'+\' || c == u\'%\'; };', False),
    ('auto f = [] { return g([](int e) -> QByteArray { return ":" + name(e); }); };', False),
    ('// auto f = [] { return QString() + "x"; };', False),
    ('const QString path = root + QStringLiteral("/x");', False),
]



if __name__ == '__main__':
    source_rule.run(findings, CASES,
                    'a deduced type may hold a string builder that refers to temporaries; name the type')
