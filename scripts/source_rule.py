"""What every source rule of the build shares: its table of cases run as its own test, and its
verdict over the files the build names, each finding beside the sentence saying what to do."""
import importlib.util
import pathlib
import sys


def run(findings, cases, advice):
    """Exits 1 when a file the build names breaks the rule, or, given --self-test, when the rule
    misjudges a case of its table; `findings` gives the line numbers that break it in a text."""
    paths = sys.argv[1:]
    if paths == ['--self-test']:
        wrong = [snippet for snippet, found in cases if bool(findings(snippet)) != found]
        for snippet in wrong:
            print(f'the rule misjudges: {snippet}')
        sys.exit(1 if wrong else 0)
    bad = [f'{p}:{line}' for p in paths for line in findings(pathlib.Path(p).read_text(errors='replace'))]
    for place in bad:
        print(f'{place}: {advice}')
    sys.exit(1 if bad else 0)


def deduced_strings():
    """The rule of check-deduced-strings.py as a module, whose `blank` and `closing` read source text
    for the other rules."""
    spec = importlib.util.spec_from_file_location(
        'deduced_strings', pathlib.Path(__file__).with_name('check-deduced-strings.py'))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module
