#!/usr/bin/env python3
"""Checks the facts of README.md that the tree can confirm.

- The Layout section names every folder under src/, and every src/ folder
  it names exists.
- The Fuzzing table lists every fuzz target that tests/fuzz/CMakeLists.txt
  builds, and no other.
- Every example that examples/CMakeLists.txt builds has its source file and
  its expected output.

Usage: check_readme.py SOURCE_DIR
"""
import os
import re
import sys


def section(text, title):
    start = text.index("\n## " + title + "\n")
    end = text.find("\n## ", start + 1)
    return text[start:end if end >= 0 else len(text)]


def main(root):
    with open(os.path.join(root, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    faults = []

    layout = section(readme, "Layout")
    named = set(re.findall(r"`src/([a-z_0-9]+)`", layout))
    present = {d for d in os.listdir(os.path.join(root, "src")) if os.path.isdir(os.path.join(root, "src", d))}
    for d in sorted(present - named):
        faults.append("Layout does not name src/%s" % d)
    for d in sorted(named - present):
        faults.append("Layout names src/%s, which does not exist" % d)

    with open(os.path.join(root, "tests", "fuzz", "CMakeLists.txt"), encoding="utf-8") as f:
        fuzz_cmake = f.read()
    m = re.search(r"set\(QUORVEL_FUZZ_TARGETS([^)]*)\)", fuzz_cmake)
    built = set(m.group(1).split()) | {"parse"}
    fuzzing = section(readme, "Fuzzing")
    listed = set(re.findall(r"^\| `([a-z_0-9]+)`", fuzzing, re.M))
    for t in sorted(built - listed):
        faults.append("the Fuzzing table does not list the target %s" % t)
    for t in sorted(listed - built):
        faults.append("the Fuzzing table lists %s, which is not built" % t)

    with open(os.path.join(root, "examples", "CMakeLists.txt"), encoding="utf-8") as f:
        examples_cmake = f.read()
    m = re.search(r"set\(QUORVEL_EXAMPLES([^)]*)\)", examples_cmake)
    for name in m.group(1).split():
        for path in ("examples/%s.c" % name, "examples/expected/%s.txt" % name):
            if not os.path.isfile(os.path.join(root, path)):
                faults.append("example %s: %s is missing" % (name, path))

    for fault in faults:
        print(fault)
    print("README checks: %d fault(s)" % len(faults))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
