#!/usr/bin/env python3
"""Checks that every known failure names the stated rule that decides it.

Every entry of a known-failure list (tests/conformance/*_known_failures.txt,
tests/xquery/qt3_xquery_known_failures.txt, tests/parser/xmlconf_deviations.txt,
tests/xpath/qt3_syntax_accepted.txt)
ends with a tag naming a section of docs/limits/, "[xslt.md#output]":
the file docs/limits/xslt.md and its "## Temporary trees" heading. The check
fails on an entry without a tag, on a tag naming a file or section that does
not exist, and on a section of docs/limits/ that holds no rule (no "- "
bullet before the next heading).

Usage: check_limits.py SOURCE_DIR
       check_limits.py --self-test
"""
import glob
import os
import re
import sys
import tempfile

TAG = re.compile(r" \[([a-z0-9_-]+\.md)#([a-z0-9-]+)\]$")


def anchor(title):
    """The anchor Markdown renderers give a heading: lower case, punctuation
    dropped, spaces as hyphens."""
    return re.sub(r"[^a-z0-9 -]", "", title.strip().lower()).replace(" ", "-")


def sections(path):
    """{anchor: number of rule bullets} of one limits file."""
    found = {}
    current = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#"):
                current = anchor(line.lstrip("#")) if line.startswith("## ") else None
                if current is not None:
                    found.setdefault(current, 0)
            elif current is not None and line.startswith("- "):
                found[current] += 1
    return found


def lists(root):
    return sorted(glob.glob(os.path.join(root, "tests", "conformance", "*_known_failures.txt")) +
                  glob.glob(os.path.join(root, "tests", "xquery", "*_known_failures.txt")) +
                  glob.glob(os.path.join(root, "tests", "xpath", "*_accepted.txt")) +
                  glob.glob(os.path.join(root, "tests", "parser", "*_deviations.txt")))


def check(root):
    faults = []
    limits = os.path.join(root, "docs", "limits")
    files = {os.path.basename(p): sections(p) for p in glob.glob(os.path.join(limits, "*.md"))}
    for name, found in sorted(files.items()):
        for section, rules in sorted(found.items()):
            if rules == 0:
                faults.append("docs/limits/%s#%s holds no rule" % (name, section))
    known = lists(root)
    if not known:
        faults.append("no known-failure list found under tests/")
    for path in known:
        shown = os.path.relpath(path, root)
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                line = line.rstrip("\n")
                if not line.strip() or line.startswith("#"):
                    continue
                m = TAG.search(line)
                if not m:
                    faults.append("%s:%d: no [file.md#section] tag naming the rule" % (shown, number))
                elif m.group(1) not in files:
                    faults.append("%s:%d: docs/limits/%s does not exist" % (shown, number, m.group(1)))
                elif m.group(2) not in files[m.group(1)]:
                    faults.append("%s:%d: docs/limits/%s has no section #%s" % (shown, number, m.group(1), m.group(2)))
    return faults


def self_test():
    """Each fault the check exists for is found in a small tree, and a sound
    tree passes."""
    sound_limits = "# Limits: X\n\n## Kind tests\n\n- A rule.\n\n## Numbers, and more\n\n- Another.\n"
    cases = [
        # (limits file text, list line, expected fault or None)
        (sound_limits, "case-1 reason [x.md#kind-tests]", None),
        (sound_limits, "set\tcase-1\treason [x.md#numbers-and-more]", None),
        (sound_limits, "case-1 reason without a tag", "no [file.md#section] tag"),
        (sound_limits, "case-1 reason [x.md#strings]", "has no section #strings"),
        (sound_limits, "case-1 reason [y.md#kind-tests]", "docs/limits/y.md does not exist"),
        (sound_limits, "case-1 reason [x.md#kind-tests] and more", "no [file.md#section] tag"),
        ("# Limits: X\n\n## Kind tests\n\nText, no rule.\n", "case-1 reason [x.md#kind-tests]", "holds no rule"),
        ("# Limits: X\n\n## Kind tests\n\n## Numbers\n\n- A rule.\n", "c r [x.md#numbers]", "kind-tests holds no rule"),
    ]
    failed = 0
    for limits_text, entry, expected in cases:
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "docs", "limits"))
            os.makedirs(os.path.join(root, "tests", "conformance"))
            with open(os.path.join(root, "docs", "limits", "x.md"), "w", encoding="utf-8") as f:
                f.write(limits_text)
            with open(os.path.join(root, "tests", "conformance", "t_known_failures.txt"), "w", encoding="utf-8") as f:
                f.write("# a comment [not a tag]\n\n" + entry + "\n")
            faults = check(root)
        ok = (not faults) if expected is None else any(expected in fault for fault in faults)
        if not ok:
            failed += 1
            print("self-test: %r with %r gave %r, expected %r" % (entry, limits_text, faults, expected))
    print("check_limits self-test: %d of %d cases failed" % (failed, len(cases)))
    return 1 if failed else 0


def main(argv):
    if len(argv) > 1 and argv[1] == "--self-test":
        return self_test()
    faults = check(argv[1] if len(argv) > 1 else ".")
    for fault in faults:
        print(fault)
    print("limits checks: %d fault(s)" % len(faults))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
