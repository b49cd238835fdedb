#!/usr/bin/env python3
"""Puts the test files into unity groups: at most N files per group (in
source order, so mostly files of one folder), no two of which declare the
same name at file scope (the helpers, case tables and fixtures each test
file keeps in its anonymous namespace would clash once the files are
compiled as one). Writes a CMake file that sets UNITY_GROUP on every source.

    unity_groups.py [--library SRC] OUTPUT.cmake GROUP_SIZE SOURCE...

With --library the sources are the library's, whose includes are found
under SRC: a file's definition of a function its headers declare is the
headers' name, not a second one, and forward declarations of a struct or
class, which may be repeated, do not count. Two internal headers that
declare the same name keep the files including them apart.

The scan is deliberately coarse: every name a line at the left margin
declares counts (in the file and in the test headers it includes), as do
test names, macros and using-declarations. Two files that declare a name
in different places go to different groups, so a false match costs a
little compile time; a file that includes libxml2's headers shares a group
only with other such files. A clash the scan misses fails the build of the
group, naming it.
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
# itself or through a test header, shares a group only with files that do
# too (each compiles with them, so the headers they include agree with
# libxml2's; their own names are compared as any others).
LIBXML_INCLUDE = re.compile(r"^\s*#\s*include\s+<libxml/")
ALONE = ("<libxml2>", "")
# An enumeration's underlying type or a function pointer's result type at
# the left margin reads as a declared name.
FIXED_WIDTH = {"int8_t", "int16_t", "int32_t", "int64_t", "uint8_t", "uint16_t", "uint32_t", "uint64_t",
               "uintptr_t", "size_t"}
PLAIN_ENUM = re.compile(r"^\s*(?:typedef\s+)?enum(?!\s+(?:class|struct)\b)\b")
FORWARD = re.compile(r"^(?:struct|class|union)\s+\w+\s*;")
LOCAL_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
# A call by an unqualified name: in a group, a file-scope helper of another
# file with that name (a write() of its own) would take the call meant for
# the C library's function.
CALL = re.compile(r"(?<![\w.:>~])([A-Za-z_]\w*)\s*\(")
NOT_CALLED = {"if", "for", "while", "switch", "return", "sizeof", "alignof", "decltype", "catch", "static_assert",
              "noexcept", "defined", "throw", "delete", "new", "co_return", "co_await", "co_yield", "requires",
              "alignas", "typeid", "static_cast", "const_cast", "reinterpret_cast", "dynamic_cast", "operator"}


def scan(path, root, library):
    """What each line of path says, in order, as steps for names() to
    replay: ("add", (name, origin)), ("include", header), ("using", name,
    entity), ("discard", (name, origin)). A header is read once however
    many files include it (reading it again for each took most of a
    configure's time)."""
    key = (path, root, library)
    if key in SCANS:
        return SCANS[key]
    steps = []
    enumerators = None  # the text of an unscoped enumeration's body so far
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            if library:
                # An unscoped enumeration's enumerators are names of the
                # enclosing scope.
                if enumerators is None and PLAIN_ENUM.match(line) and "{" in line:
                    enumerators = ""
                if enumerators is not None:
                    enumerators += re.sub(r"//.*", "", line)
                    if "}" in enumerators:
                        body = enumerators[enumerators.index("{") + 1:enumerators.index("}")]
                        for item in body.split(","):
                            m = re.match(r"\s*(\w+)", item)
                            if m:
                                steps.append(("add", (m.group(1), path)))
                        enumerators = None
            if LIBXML_INCLUDE.match(line):
                steps.append(("add", ALONE))
            m = LOCAL_INCLUDE.match(line)
            if m:
                for base in (os.path.dirname(path), root):
                    header = os.path.normpath(os.path.join(base, m.group(1)))
                    if os.path.isfile(header):
                        steps.append(("include", header))
                        break
            if library and FORWARD.match(line):
                continue
            for pattern in DECLARATION:
                m = pattern.match(line)
                if m and m.group(1) not in IGNORED and not (library and m.group(1) in FIXED_WIDTH):
                    steps.append(("add", (m.group(1), path)))
            m = USING.match(line)
            if m:
                steps.append(("using", m.group(2), m.group(1)))
            m = ALIAS.match(line)
            if m:
                steps.append(("discard", (m.group(1).split("=")[0].strip(), path)))
            for m in TEST.finditer(line):
                steps.append(("add", ("%s:%s.%s" % (m.group(1), m.group(2), m.group(3)), path)))
            if not library:
                code = re.sub(r'//.*|"(?:[^"\\]|\\.)*"', "", line)
                for m in CALL.finditer(code):
                    if m.group(1) not in NOT_CALLED:
                        steps.append(("call", m.group(1)))
    SCANS[key] = steps
    return steps


SCANS = {}
# The origin of a name a file calls without declaring it.
CALLED = "<called>"


def names(path, root, seen=None, library=False):
    """Names path declares, with those of the test headers it includes (a
    helper of a header can clash with a file's own helper of that name),
    each as (name, file that declares it): a header's names are declared
    once in a group however many of its files include it."""
    seen_before = seen is not None
    seen = set() if seen is None else seen
    found = set()
    for step in scan(path, root, library):
        kind = step[0]
        if kind == "add":
            found.add(step[1])
        elif kind == "include":
            header = step[1]
            if header not in seen:
                seen.add(header)
                found |= names(header, root, seen, library)
        elif kind == "using":
            if not any(name == step[1] for name, _ in found):
                # (one of a header this file includes is that header's name)
                found.add((step[1], "using " + step[2]))
        elif kind == "call":
            found.add((step[1], CALLED))
        else:
            found.discard(step[1])
    if not seen_before:
        # A name the file (or a header it includes) declares is its own when
        # called; only a call to a name it does not declare stays a call.
        declared = {name for name, origin in found if origin != CALLED}
        found = {(name, origin) for name, origin in found if origin != CALLED or name not in declared}
    if library:
        # A function a header declares and this file defines is the header's.
        from_headers = {name for name, origin in found if origin != path}
        found = {(name, origin) for name, origin in found if origin != path or name not in from_headers}
    return found


def by_name(declared):
    """{name: the files (or using-declarations) that declare it}"""
    names = {}
    for name, origin in declared:
        names.setdefault(name, set()).add(origin)
    return names


def header_classes(all_declared):
    """{(name, header): the headers declaring name that some file includes
    together}: they provably coexist (overloads, or names in different
    namespaces), so a group may hold files that include either."""
    classes = {}
    for declared in all_declared:
        for name, origins in by_name(declared).items():
            headers = {o for o in origins if o.endswith(".h")}
            if len(headers) > 1:
                merged = set(headers)
                for h in headers:
                    merged |= classes.get((name, h), set())
                for h in merged:
                    classes[(name, h)] = merged
    return classes


def canonical(declared, classes):
    """declared with each header origin replaced by its class's first header."""
    return {(name, min(classes[(name, origin)]) if (name, origin) in classes else origin)
            for name, origin in declared}


def clash(group_names, declared, declared_by_name):
    """True when the group and declared (declared_by_name: by_name(declared))
    together would declare a name in two places, or when one of them reads
    libxml2's headers and the other does not."""
    if (ALONE[0] in group_names) != (ALONE in declared):
        return True
    return any(name in group_names and len(group_names[name] | origins) > 1
               for name, origins in declared_by_name.items())


def clash_counts(named):
    """For each file (its names as by_name gives them), how many other files
    it clashes with, as clash() has it: found through the names the files
    share instead of comparing every pair."""
    partners = [set() for _ in named]
    files_of = {}
    for i, names_of_file in enumerate(named):
        for name, origins in names_of_file.items():
            files_of.setdefault(name, []).append((i, frozenset(origins)))
    for name, files in files_of.items():
        if name == ALONE[0]:
            continue
        # Most shared names are a header's, declared in one place for every
        # file that includes it: no pair of those clashes.
        if len(files) > 1 and len(files[0][1]) == 1 and all(origins == files[0][1] for _, origins in files):
            continue
        for a in range(len(files)):
            i, origins_i = files[a]
            for b in range(a + 1, len(files)):
                j, origins_j = files[b]
                if len(origins_i | origins_j) > 1:
                    partners[i].add(j)
                    partners[j].add(i)
    # A file that reads libxml2's headers clashes with every file that does not.
    alone = {i for i, names_of_file in enumerate(named) if ALONE[0] in names_of_file}
    for i in range(len(named)):
        partners[i] |= set(range(len(named))) - alone if i in alone else alone
        partners[i].discard(i)
    return [len(p) for p in partners]


def main():
    args = sys.argv[1:]
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    library = args[:1] == ["--library"]
    if library:
        root, args = args[1], args[2:]
    output, size, sources = args[0], int(args[1]), args[2:]
    groups = []  # (folder, files, names)
    lines = []
    all_declared = [names(source, root, library=library) for source in sources]
    classes = header_classes(all_declared) if library else {}
    all_declared = [canonical(declared, classes) for declared in all_declared]
    named = [by_name(declared) for declared in all_declared]
    if library:
        # The files that clash with most others are placed first, each in
        # the first group it fits: in source order a file that clashes with
        # many opens a group of its own late, where few files are left to
        # fill it, and the library came out in a third more groups (each
        # reads the internal headers again).
        clashes = clash_counts(named)
        order = sorted(range(len(sources)), key=lambda i: (-clashes[i], i))
    else:
        # Test files in source order, the latest group tried first: it keeps
        # files of a folder together and fills the groups that a clash had
        # to open. (The scan does not see libxml2's own names, some of which
        # the library's headers repeat: packed by clash count, a file that
        # reads libxml2's XPath header met one that reads the library's.)
        order = range(len(sources))
    assigned = {}
    for i in order:
        source, declared = sources[i], all_declared[i]
        folder = os.path.basename(os.path.dirname(source))
        candidates = range(len(groups)) if library else reversed(range(len(groups)))
        for index in candidates:
            group_folder, files, group_names = groups[index]
            if len(files) < size and not clash(group_names, declared, named[i]):
                files.append(source)
                for name, origins in named[i].items():
                    group_names.setdefault(name, set()).update(origins)
                break
        else:
            index = len(groups)
            groups.append((folder, [source], {name: set(origins) for name, origins in named[i].items()}))
        assigned[i] = index
    for i, source in enumerate(sources):
        index = assigned[i]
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
