#!/usr/bin/env python3
"""Puts the test files into unity groups: at most N files per group (in
source order, so mostly files of one folder), no two of which declare the
same name at file scope (the helpers, case tables and fixtures each test
file keeps in its anonymous namespace would clash once the files are
compiled as one). Writes a CMake file that sets UNITY_GROUP on every source.

    unity_groups.py OUTPUT.cmake GROUP_SIZE SOURCE...

The scan is deliberately coarse: every name a line at the left margin
declares counts (in the file and in the test headers it includes), as do
test names, macros and using-declarations. Two files that declare a name
in different places go to different groups, so a false match costs a
little compile time; a file that includes libxml2's headers is compiled
alone. A clash the scan misses fails the build of the group, naming it.
"""
import os
import re
import sys

DECLARATION = [
    # struct, class, union, enum (class)
    re.compile(r"^(?:template\s*<[^;{]*>\s*)?(?:struct|class|union|enum(?:\s+class|\s+struct)?)\s+(\w+)"),
    # functions and variables: the last word before "(", "=", "[", "{" or ";"
    re.compile(r"^(?!return\b|if\b|for\b|while\b|switch\b|case\b|else\b|do\b|delete\b|throw\b|goto\b)"
               r"(?:\[\[[^\]]*\]\]\s*)?[A-Za-z_][\w:<>,\*&\s]*?[\s\*&>](\w+)\s*(?:\(|=|\[|\{|;)"),
    re.compile(r"^using\s+(\w+)\s*="),
    re.compile(r"^typedef\b.*?(\w+)\s*;"),
    re.compile(r"^\s*#\s*define\s+(\w+)"),
]
# A using-declaration names an entity declared elsewhere: two of the same
# entity agree, one and another declaration of the name clash.
USING = re.compile(r"^using\s+(?:typename\s+)?([\w:]*::(\w+))\s*;")
# A namespace alias may be declared again for the same namespace.
ALIAS = re.compile(r"^namespace\s+(\w+\s*=\s*[\w:]+)\s*;")
TEST = re.compile(r"\b(TEST|TEST_F|TEST_P|TYPED_TEST|INSTANTIATE_TEST_SUITE_P)\s*\(\s*(\w+)\s*,\s*(\w+)")
IGNORED = {"main", "namespace", "operator", "override", "const", "default", "delete", "public", "private",
           "protected", "std", "return", "void", "int", "char", "bool", "auto", "size_t",
           # GoogleTest's printer hook: overloads for each file's own types
           "PrintTo"}


# libxml2's headers (the tests' oracle) declare names the library's own
# internal headers use too (XPATH_NODESET, ...): a file that includes them,
# itself or through a test header, is compiled on its own.
LIBXML_INCLUDE = re.compile(r"^\s*#\s*include\s+<libxml/")
ALONE = ("<libxml2>", "")
LOCAL_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def names(path, tests_dir, seen=None):
    """Names path declares, with those of the test headers it includes (a
    helper of a header can clash with a file's own helper of that name),
    each as (name, file that declares it): a header's names are declared
    once in a group however many of its files include it."""
    seen = set() if seen is None else seen
    found = set()
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            if LIBXML_INCLUDE.match(line):
                found.add(ALONE)
            m = LOCAL_INCLUDE.match(line)
            if m:
                for base in (os.path.dirname(path), tests_dir):
                    header = os.path.normpath(os.path.join(base, m.group(1)))
                    if os.path.isfile(header):
                        if header not in seen:
                            seen.add(header)
                            found |= names(header, tests_dir, seen)
                        break
            for pattern in DECLARATION:
                m = pattern.match(line)
                if m and m.group(1) not in IGNORED:
                    found.add((m.group(1), path))
            m = USING.match(line)
            if m and not any(name == m.group(2) for name, _ in found):
                # (one of a header this file includes is that header's name)
                found.add((m.group(2), "using " + m.group(1)))
            m = ALIAS.match(line)
            if m:
                found.discard((m.group(1).split("=")[0].strip(), path))
            for m in TEST.finditer(line):
                found.add(("%s:%s.%s" % (m.group(1), m.group(2), m.group(3)), path))
    return found


def by_name(declared):
    """{name: the files (or using-declarations) that declare it}"""
    names = {}
    for name, origin in declared:
        names.setdefault(name, set()).add(origin)
    return names


def clash(group_names, declared):
    """True when the group and declared together would declare a name in
    two places (or the group or the file must be alone)."""
    if ALONE[0] in group_names:
        return True
    return any(name in group_names and len(group_names[name] | origins) > 1
               for name, origins in by_name(declared).items())


def main():
    output, size, sources = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    tests_dir = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    groups = []  # (folder, files, names)
    lines = []
    for source in sources:
        folder = os.path.basename(os.path.dirname(source))
        declared = names(source, tests_dir)
        # The latest group first: it keeps files of a folder together and
        # fills the groups that a clash had to open.
        for index in reversed(range(len(groups)) if ALONE not in declared else []):
            group_folder, files, group_names = groups[index]
            if len(files) < size and not clash(group_names, declared):
                files.append(source)
                for name, origins in by_name(declared).items():
                    group_names.setdefault(name, set()).update(origins)
                break
        else:
            index = len(groups)
            groups.append((folder, [source], by_name(declared)))
        lines.append('set_source_files_properties("%s" PROPERTIES UNITY_GROUP "%s_%d")' % (source, groups[index][0], index))
    text = "\n".join(lines) + "\n"
    old = None
    if os.path.exists(output):
        with open(output, encoding="utf-8") as f:
            old = f.read()
    if old != text:  # an unchanged file keeps CMake from regenerating
        with open(output, "w", encoding="utf-8") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
