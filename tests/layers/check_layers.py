#!/usr/bin/env python3
"""Checks the layers of src/: which folder may include which, that the folders form no cycle, and
that the core includes nothing but the C++ standard library.

The build already keeps a library from including the headers of libraries it does not link (each
publishes only its own headers); this check adds what the compiler cannot see: system headers such
as <X11/Xlib.h> or <windows.h> that are on every include path, and the intended order itself.

    tests/layers/check_layers.py [SRC_DIR]
"""
import pathlib
import re
import sys

# Each folder and the folders it may include, lowest layers first.
ALLOWED = {
    "text": set(),
    "model": {"text"},
    "frontend": {"model"},
    "platform": {"model"},
    "platform/fake": {"frontend", "platform", "model"},
    "platform/wayland": {"platform", "model"},
    "platform/x11": {"platform/wayland", "platform", "model", "text"},
    "platform/windows": {"platform", "model", "text"},
    "sequence": {"frontend", "platform", "model", "text"},
    "humanize": {"model"},
    "engine": {"frontend", "humanize", "platform", "model"},
    "cursor": {"engine", "humanize", "platform", "model"},
    "app": {"frontend", "engine", "cursor", "sequence", "humanize", "platform", "model", "text"},
    "ui/common": {"platform", "model"},
    "ui/qt": {"app", "frontend", "ui/common", "engine", "sequence", "humanize", "platform", "model", "text"},
    "ui/win32": {"app", "frontend", "ui/common", "engine", "sequence", "humanize", "platform/windows", "platform", "model",
                 "text"},
}

# Folders with no toolkit and no operating system: the standard library only.
CORE = {"text", "model", "frontend", "platform", "platform/fake", "sequence", "humanize", "engine", "cursor", "app", "ui/common"}

STANDARD_HEADERS = set("""
algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono cinttypes climits
clocale cmath codecvt compare complex concepts condition_variable coroutine csetjmp csignal cstdarg cstddef cstdint
cstdio cstdlib cstring ctime cuchar cwchar cwctype deque exception execution expected filesystem format forward_list
fstream functional future initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale map
memory memory_resource mutex new numbers numeric optional ostream queue random ranges ratio regex scoped_allocator
semaphore set shared_mutex source_location span sstream stack stdexcept stop_token streambuf string string_view
syncstream system_error thread tuple type_traits typeindex typeinfo unordered_map unordered_set utility valarray
variant vector version
""".split())

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def folder_of(path, src):
    rel = path.relative_to(src).parts
    for depth in (2, 1):
        name = "/".join(rel[:depth])
        if len(rel) > depth and name in ALLOWED:
            return name
    return None


def included_folder(header):
    parts = header.split("/")
    for depth in (2, 1):
        name = "/".join(parts[:depth])
        if len(parts) > depth and name in ALLOWED:
            return name
    return None


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2] / "src")
    problems = []
    edges = {name: set() for name in ALLOWED}
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp", ".in") or not path.is_file():
            continue
        folder = folder_of(path, src)
        if folder is None:
            problems.append(f"{path.relative_to(src)}: not in a known layer folder")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            kind, header = match.groups()
            where = f"{path.relative_to(src)}:{number}"
            target = included_folder(header) if kind == '"' else None
            if target is not None and target != folder:
                edges[folder].add(target)
                if target not in ALLOWED[folder]:
                    problems.append(f"{where}: {folder}/ may not include {header}")
            if folder in CORE and kind == "<" and header not in STANDARD_HEADERS:
                problems.append(f"{where}: the core includes <{header}>, which is not the C++ standard library")

    # A cycle among the folders, found from the includes themselves.
    state = {}

    def visit(node, trail):
        state[node] = "open"
        for nxt in sorted(edges[node]):
            if state.get(nxt) == "open":
                problems.append("the folders form a cycle: " + " -> ".join(trail + [node, nxt]))
            elif nxt not in state:
                visit(nxt, trail + [node])
        state[node] = "done"

    for node in sorted(edges):
        if node not in state:
            visit(node, [])

    for problem in problems:
        print(problem)
    print(f"layers: {len(problems)} problem(s) in {src}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
