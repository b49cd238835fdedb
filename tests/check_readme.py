#!/usr/bin/env python3
"""Checks the facts of README.md and docs/ that the tree can confirm.

- The Layout section names every folder under src/, and every src/ folder
  it names exists.
- The Fuzzing table lists every fuzz target that tests/fuzz/CMakeLists.txt
  builds, and no other, and the count the README gives is theirs.
- Every example that examples/CMakeLists.txt builds has its source file and
  its expected output, and the count the README gives is theirs.
- The conformance data table names exactly the parts of the data the tests
  read, and .ci/run checks exactly those before it builds.
- Every relative link of README.md and of the Markdown files under docs/
  leads to a file or folder of the tree, every file under docs/ is linked
  from README.md or from another file under docs/, and every path of the
  tree they write in backquotes (src/..., tests/..., docs/..., ...) exists.

Usage: check_readme.py SOURCE_DIR
"""
import os
import re
import sys


def section(text, title):
    start = text.index("\n## " + title + "\n")
    end = text.find("\n## ", start + 1)
    return text[start:end if end >= 0 else len(text)]


NUMBERS = {"one": 1, "two": 2, "three": 3, "four": 4, "five": 5, "six": 6, "seven": 7, "eight": 8, "nine": 9,
           "ten": 10, "eleven": 11, "twelve": 12}
# Backquoted paths that name the tree (build outputs and placeholders aside).
TREE_PATH = re.compile(r"`((?:src|tests|examples|include|docs|cmake|bench|quorvel|\.ci)/[^`<>*\s]*|"
                       r"(?:README\.md|LICENSE|build\.sh|run_tests\.sh|CMakeLists\.txt))`")
LINK = re.compile(r"\]\(([^)\s]+)\)")


def count_word(text):
    return int(text) if text.isdigit() else NUMBERS.get(text.lower())


def data_parts_read(root):
    """The parts of the conformance data the tests read: the folders named
    to QUORVEL_REQUIRE_CONFORMANCE_DATA or testdata_path, the xmlconf folder
    the fuzz replay reads, and the XSLT 3.0 archive."""
    parts = set()
    for folder, _, files in os.walk(os.path.join(root, "tests")):
        for name in files:
            if not name.endswith((".cpp", ".h", ".txt")):
                continue
            with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                text = f.read()
            for m in re.finditer(r'(?:QUORVEL_REQUIRE_CONFORMANCE_DATA\(\s*\w+\s*,|testdata_path\()\s*"([^"/]+)', text):
                parts.add(m.group(1))
            for m in re.finditer(r'QUORVEL_TESTDATA_DIR(?:\)|\})?\s*(?:\+\s*)?"?/([A-Za-z0-9_.-]+)', text):
                parts.add(m.group(1))
    return parts


def check_docs(root, faults):
    documents = ["README.md"]
    docs = os.path.join(root, "docs")
    for folder, _, files in os.walk(docs):
        documents += [os.path.relpath(os.path.join(folder, f), root) for f in sorted(files) if f.endswith(".md")]
    linked = set()
    for document in documents:
        with open(os.path.join(root, document), encoding="utf-8") as f:
            text = f.read()
        here = os.path.dirname(document)
        for target in LINK.findall(text):
            if re.match(r"^[a-z]+:", target) or target.startswith("#"):
                continue
            path = os.path.normpath(os.path.join(here, target.split("#")[0]))
            linked.add(path)
            if not os.path.exists(os.path.join(root, path)):
                faults.append("%s links %s, which does not exist" % (document, target))
        for path in TREE_PATH.findall(text):
            if not os.path.exists(os.path.join(root, path)):
                faults.append("%s names %s, which does not exist" % (document, path))
    for document in documents[1:]:
        if document not in linked:
            faults.append("%s is linked from neither README.md nor another file under docs/" % document)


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
    built = set(m.group(1).split()) | {"parse"} | set(re.findall(r"quorvel_fuzz_target\(([a-z_0-9]+)\)", fuzz_cmake))
    fuzzing = section(readme, "Fuzzing")
    listed = set(re.findall(r"^\| `([a-z_0-9]+)`", fuzzing, re.M))
    for t in sorted(built - listed):
        faults.append("the Fuzzing table does not list the target %s" % t)
    for t in sorted(listed - built):
        faults.append("the Fuzzing table lists %s, which is not built" % t)
    for m in re.finditer(r"(?i)\b(\d+|%s) libFuzzer targets\b" % "|".join(NUMBERS), readme):
        if count_word(m.group(1)) != len(built):
            faults.append("the README counts %s fuzz targets; %d are built" % (m.group(1), len(built)))

    with open(os.path.join(root, "examples", "CMakeLists.txt"), encoding="utf-8") as f:
        examples_cmake = f.read()
    m = re.search(r"set\(QUORVEL_EXAMPLES([^)]*)\)", examples_cmake)
    examples = m.group(1).split()
    for m in re.finditer(r"(?i)\b(\d+|%s) example programs\b" % "|".join(NUMBERS), readme):
        if count_word(m.group(1)) != len(examples):
            faults.append("the README counts %s example programs; %d are built" % (m.group(1), len(examples)))
    for name in examples:
        for path in ("examples/%s.c" % name, "examples/expected/%s.txt" % name):
            if not os.path.isfile(os.path.join(root, path)):
                faults.append("example %s: %s is missing" % (name, path))

    data = section(readme, "Build and test")
    data = data[data.index("### Conformance data"):]
    named = set(re.findall(r"^\| `([^`]+?)/?` \|", data, re.M))
    read = data_parts_read(root)
    for part in sorted(read - named):
        faults.append("the tests read %s of the conformance data; the README's table does not name it" % part)
    for part in sorted(named - read):
        faults.append("the README's conformance data table names %s, which no test reads" % part)
    with open(os.path.join(root, ".ci", "run"), encoding="utf-8") as f:
        m = re.search(r"^wanted=\(([^)]*)\)", f.read(), re.M)
    checked = set(m.group(1).split()) if m else set()
    for part in sorted(read ^ checked):
        faults.append(".ci/run %s %s before the build" % ("does not check" if part in read else "checks", part))

    check_docs(root, faults)

    for fault in faults:
        print(fault)
    print("README checks: %d fault(s)" % len(faults))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
